/* The layout of every record and table of host_abi.h, as a host and a module built apart
 * must both see it. Compiled as C11 for every target the module is built for: a compiler
 * that lays a record out otherwise fails the build. */
#include "host/host_abi.h"

/* TEXT_OF expands its argument before TEXT stringizes it, so TEXT_OF(TABLE) reads "NodeCallbacks"
   rather than "TABLE". */
#define TEXT(words) #words
#define TEXT_OF(name) TEXT(name)
/* A failing record shows as, for example, "size of Vector3". */
#define SIZE_OF(Record, size) _Static_assert(sizeof(Record) == (size), "size of " TEXT_OF(Record))
/* A misplaced field shows as, for example, "Vector3.y". */
#define FIELD_AT(Record, field, offset) \
  _Static_assert(offsetof(Record, field) == (offset), TEXT_OF(Record) "." #field)

/* Every pointer offset below counts on eight-byte pointers, for example hitObject at 24 and each
   table entry at 8 + 8 × slot. */
_Static_assert(sizeof(void*) == 8, "64-bit targets only");
_Static_assert(sizeof(HostBool) == 4, "HostBool is 32 bits");

/* Three eight-byte components with no padding: x at 0, y at 8, z at 16. */
SIZE_OF(Vector3, 24);
FIELD_AT(Vector3, x, 0);
FIELD_AT(Vector3, y, 8);
FIELD_AT(Vector3, z, 16);

/* Four 24-byte vectors back to back, with off first, give 4 × 24 = 96. */
SIZE_OF(Matrix34, 96);
FIELD_AT(Matrix34, off, 0);
FIELD_AT(Matrix34, axis1, 24);
FIELD_AT(Matrix34, axis2, 48);
FIELD_AT(Matrix34, axis3, 72);

/* Three four-byte fields, 3 × 4 = 12. */
SIZE_OF(ParamLevel, 12);
FIELD_AT(ParamLevel, id, 0);
FIELD_AT(ParamLevel, type, 4);
FIELD_AT(ParamLevel, creator, 8);

/* After depth's four bytes, level fills the remaining 36 bytes, which is room for three 12-byte
   ParamLevels. */
SIZE_OF(ParamId, 40);
FIELD_AT(ParamId, depth, 0);
FIELD_AT(ParamId, level, 4);

/* hitObject takes the eight bytes from 24 to 32, between two 24-byte vectors. */
SIZE_OF(HitContext, 80);
FIELD_AT(HitContext, hitPoint, 0);
FIELD_AT(HitContext, hitObject, 24);
FIELD_AT(HitContext, normal, 32);
FIELD_AT(HitContext, rayDirection, 56);

/* flags and threadIndex, at 24 and 28, fill the eight bytes between position and hit. */
SIZE_OF(ChannelSample, 48);
FIELD_AT(ChannelSample, position, 0);
FIELD_AT(ChannelSample, flags, 24);
FIELD_AT(ChannelSample, threadIndex, 28);
FIELD_AT(ChannelSample, hit, 32);
FIELD_AT(ChannelSample, time, 40);

/* The first two fields pack into 0 to 8, so queryFirst starts aligned at 8. */
SIZE_OF(RenderSetup, 40);
FIELD_AT(RenderSetup, convertColors, 0);
FIELD_AT(RenderSetup, colorProfile, 4);
FIELD_AT(RenderSetup, queryFirst, 8);
FIELD_AT(RenderSetup, queryContext, 16);
FIELD_AT(RenderSetup, document, 24);
FIELD_AT(RenderSetup, threadCount, 32);

/* The three eight-byte values follow color, then index and interpolation take four bytes each at
   48 and 52, for 56 in all. */
SIZE_OF(GradientKnot, 56);
FIELD_AT(GradientKnot, color, 0);
FIELD_AT(GradientKnot, brightness, 24);
FIELD_AT(GradientKnot, position, 32);
FIELD_AT(GradientKnot, bias, 40);
FIELD_AT(GradientKnot, index, 48);
FIELD_AT(GradientKnot, interpolation, 52);

/* The tangents start at 32, so eight bytes lie between position's end and leftTangent. */
SIZE_OF(SplineKnot, 80);
FIELD_AT(SplineKnot, position, 0);
FIELD_AT(SplineKnot, flags, 24);
FIELD_AT(SplineKnot, leftTangent, 32);
FIELD_AT(SplineKnot, rightTangent, 56);

SIZE_OF(VersionRange, 8);
FIELD_AT(VersionRange, lowest, 0);
FIELD_AT(VersionRange, highest, 4);

/* Only id's place is fixed; the rest of the 40 bytes is checked only as a total. */
SIZE_OF(CommandMessage, 40);
FIELD_AT(CommandMessage, id, 0);

SIZE_OF(HostInterfaceRecord, 16);
FIELD_AT(HostInterfaceRecord, apiVersion, 0);
FIELD_AT(HostInterfaceRecord, size, 4);
FIELD_AT(HostInterfaceRecord, application, 8);

/* moduleId starts at 8, so the bytes from 0 up to 8 belong to size. */
SIZE_OF(ModuleDeclaration, 32);
FIELD_AT(ModuleDeclaration, size, 0);
FIELD_AT(ModuleDeclaration, moduleId, 8);
FIELD_AT(ModuleDeclaration, apiVersion, 16);
FIELD_AT(ModuleDeclaration, flavour, 24);

SIZE_OF(CpuYieldDelegate, 24);
FIELD_AT(CpuYieldDelegate, size, 0);
FIELD_AT(CpuYieldDelegate, Yield, 8);
FIELD_AT(CpuYieldDelegate, context, 16);

/* A table is its size, then one function pointer per entry in the order of its list. The
 * slot numbers count each list; TABLE names the table the next list belongs to. */
#define SLOT(result, name, parameters) SLOT_##name,
/* Entry n sits after the eight-byte size field at 8 + 8n; for example, slot 2 is at offset 24. */
#define ENTRY_AT(result, name, parameters) FIELD_AT(TABLE, name, 8 + 8 * SLOT_##name);

/* SLOT turns each listed entry into SLOT_name, numbering them from 0, so the closing COUNT equals
   the number of entries. */
enum { NODE_CALLBACK_ENTRIES(SLOT) NODE_CALLBACK_COUNT };
/* TABLE has to be defined before ENTRY_AT expands, because each FIELD_AT names it. */
#define TABLE NodeCallbacks
FIELD_AT(TABLE, size, 0);
NODE_CALLBACK_ENTRIES(ENTRY_AT)
SIZE_OF(TABLE, 248);
#undef TABLE
/* The size check and the count check agree: 8 + 30 × 8 = 248. */
_Static_assert(NODE_CALLBACK_COUNT == 30, "the host's thirty node callbacks");

/* callbacks at 24 and a total of 272 = 24 + 248 place the whole callback table inline as the last
   member. */
SIZE_OF(NodeRegistration, 272);
FIELD_AT(NodeRegistration, size, 0);
FIELD_AT(NodeRegistration, Allocate, 8);
FIELD_AT(NodeRegistration, infoFlags, 16);
FIELD_AT(NodeRegistration, diskLevel, 20);
FIELD_AT(NodeRegistration, callbacks, 24);

/* With entries at 8 + 8 × slot, a size of 416 fixes the list at (416 − 8) / 8 = 51 entries. */
enum { HOST_APPLICATION_ENTRIES(SLOT) APPLICATION_ENTRY_COUNT };
#define TABLE HostApplicationTable
FIELD_AT(TABLE, size, 0);
HOST_APPLICATION_ENTRIES(ENTRY_AT)
SIZE_OF(TABLE, 416);
#undef TABLE

/* A size of 48 fixes the list at five entries, the five that library_operations.cpp calls. */
enum { DESCRIPTION_LIBRARY_ENTRIES(SLOT) DESCRIPTION_ENTRY_COUNT };
#define TABLE DescriptionLibrary
FIELD_AT(TABLE, size, 0);
DESCRIPTION_LIBRARY_ENTRIES(ENTRY_AT)
SIZE_OF(TABLE, 48);
#undef TABLE

/* A size of 40 fixes the list at four entries. */
enum { LAYER_SHADER_LIBRARY_ENTRIES(SLOT) LAYER_SHADER_ENTRY_COUNT };
#define TABLE LayerShaderLibrary
FIELD_AT(TABLE, size, 0);
LAYER_SHADER_LIBRARY_ENTRIES(ENTRY_AT)
SIZE_OF(TABLE, 40);
#undef TABLE

enum { NOISE_LIBRARY_ENTRIES(SLOT) NOISE_ENTRY_COUNT };
#define TABLE NoiseLibrary
FIELD_AT(TABLE, size, 0);
NOISE_LIBRARY_ENTRIES(ENTRY_AT)
SIZE_OF(TABLE, 56);
#undef TABLE

/* A size of 72 fixes the list at eight entries. */
enum { GRADIENT_LIBRARY_ENTRIES(SLOT) GRADIENT_ENTRY_COUNT };
#define TABLE GradientLibrary
FIELD_AT(TABLE, size, 0);
GRADIENT_LIBRARY_ENTRIES(ENTRY_AT)
SIZE_OF(TABLE, 72);
#undef TABLE

enum { GRADIENT_RENDER_DATA_ENTRIES(SLOT) GRADIENT_RENDER_DATA_ENTRY_COUNT };
/* A size of 32 fixes the list at three entries. */
#define TABLE GradientRenderDataInterface
FIELD_AT(TABLE, size, 0);
GRADIENT_RENDER_DATA_ENTRIES(ENTRY_AT)
SIZE_OF(TABLE, 32);
#undef TABLE

enum { SPLINE_LIBRARY_ENTRIES(SLOT) SPLINE_ENTRY_COUNT };
#define TABLE SplineLibrary
FIELD_AT(TABLE, size, 0);
SPLINE_LIBRARY_ENTRIES(ENTRY_AT)
SIZE_OF(TABLE, 40);
#undef TABLE
