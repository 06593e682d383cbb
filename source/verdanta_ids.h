// The shader type's ids; its parameters are in parameter_table.h.
#pragma once

enum { VERDANTA_PLUGIN_ID = 1064031, VERDANTA_NAME_STRING = 20000 };
