/* The plug-in interface between a host application and a Verdanta module.
 *
 * This header is the whole contract: a host written against it alone can load the module,
 * and the module needs nothing else from the host. It is plain C (C11, and C++), so no
 * exception, standard-library type, vtable or RTTI ever crosses the boundary. Every value the
 * contract uses has a name here; host_abi_layout.c holds the layout of every record.
 *
 * Conventions
 * - Every service table begins with its own size in bytes (`size`). A caller only uses an
 *   entry that lies wholly inside `size` and is not null; otherwise it takes the entry's
 *   neutral fallback (0, false, null, black, an empty text or an error). The entries of each
 *   table are listed once, in the *_ENTRIES macros below, in their order in the table.
 * - Threads: the host calls c4d_main and every node callback from one thread at a time, and
 *   the module calls the host's entries from that thread, unless an entry is marked
 *   "render": those are called from several render threads at once, between InitRender and
 *   FreeRender, and must be safe to call concurrently on the same objects.
 * - Truth values are HostBool: 0 is false, anything else true.
 * - Texts are UTF-8, terminated by a zero. A text handed to the host is copied by the host
 *   if it keeps it. A text the host hands out stays valid as long as its owner does.
 * - Handles are opaque. The module never looks inside a host object; the host never looks
 *   inside the module's node objects (PluginNode). What a call hands out stays the host's
 *   unless its entry says who owns it and how it is given back.
 */
#ifndef VERDANTA_HOST_ABI_H
#define VERDANTA_HOST_ABI_H

#include <stddef.h>
#include <stdint.h>

/* The version of this header's records and tables: raised whenever a layout changes. */
#define HOST_ABI_VERSION 1

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t HostBool;

/* Host releases: what a module requires and what a host offers, in the init record. */
enum HostApiVersion { HOST_API_VERSION_2026_0 = 2026000, HOST_API_VERSION_2026_2 = 2026200 };

/* ---------------------------------------------------------------- records */

/* A position or a colour (r, g, b; nominally 0..1). */
typedef struct Vector3 {
  double x, y, z;
} Vector3;

/* Affine map p -> off + axis1 * p.x + axis2 * p.y + axis3 * p.z. */
typedef struct Matrix34 {
  Vector3 off, axis1, axis2, axis3;
} Matrix34;

typedef struct ParamLevel {
  int32_t id;
  int32_t type;    /* value type of the level (DATA_TYPE_*), DATA_TYPE_NONE when not known */
  int32_t creator; /* PARAM_CREATOR_ANY */
} ParamLevel;

/* Identifies one parameter of a node: up to three levels, the first is the parameter id. */
typedef struct ParamId {
  int32_t depth; /* number of levels used, 1..3 */
  ParamLevel level[3];
} ParamId;

enum ParamCreator { PARAM_CREATOR_ANY = 0 };

/* Where a camera ray met a surface. */
typedef struct HitContext {
  Vector3 hitPoint;           /* world space */
  struct HostNode* hitObject; /* scene object that was hit, or null */
  Vector3 normal;             /* world-space unit surface normal */
  Vector3 rayDirection;       /* world-space unit direction of the incoming ray */
} HitContext;

/* One shading sample. */
typedef struct ChannelSample {
  Vector3 position; /* texture position: x = u, y = v, z = 0 */
  int32_t flags;    /* CHANNEL_SAMPLE_*: the material channel and the bump sub-sample */
  int32_t threadIndex;
  const HitContext* hit; /* null for samples without a ray hit (bakes, previews) */
  double time;
} ChannelSample;

/* Shift and mask of the fields in ChannelSample.flags. */
enum ChannelSampleField {
  CHANNEL_SAMPLE_CHANNEL_SHIFT = 6, /* MATERIAL_CHANNEL_* */
  CHANNEL_SAMPLE_CHANNEL_MASK = 0xF,
  CHANNEL_SAMPLE_BUMP_SHIFT = 4, /* BUMP_SAMPLE_* */
  CHANNEL_SAMPLE_BUMP_MASK = 3
};

/* The four sub-samples of a bump sample: where, in object space, the height is looked up. */
enum BumpSample {
  BUMP_SAMPLE_PLUS_X = 0,
  BUMP_SAMPLE_MINUS_X = 1,
  BUMP_SAMPLE_PLUS_Y = 2,
  BUMP_SAMPLE_MINUS_Y = 3
};

/* What a render asks of shaders while they prepare. */
typedef struct RenderSetup {
  HostBool convertColors; /* colours entered by the user are to be linearised */
  int32_t colorProfile;   /* COLOR_PROFILE_* of the document */
  HostBool queryFirst;    /* ask ColorQuery before converting */
  void* queryContext;     /* handed to ColorQuery unchanged */
  struct HostDocument* document;
  int32_t threadCount;
} RenderSetup;

enum ColorProfile { COLOR_PROFILE_LINEAR = 0, COLOR_PROFILE_SRGB = 1 };

/* Modes of ColorSpaceConvert. */
enum ColorConversion { COLOR_CONVERSION_LINEAR_TO_SRGB = 1, COLOR_CONVERSION_SRGB_TO_LINEAR = 2 };

typedef struct GradientKnot {
  Vector3 color;
  double brightness;
  double position; /* 0..1 along the gradient */
  double bias;     /* 0..1: where between this knot and the next the colour is half-way */
  int32_t index;
  int32_t interpolation; /* GRADIENT_INTERPOLATION_* of the segment that starts here */
} GradientKnot;

enum GradientInterpolation {
  GRADIENT_INTERPOLATION_STEP = 0,
  GRADIENT_INTERPOLATION_LINEAR = 1,
  GRADIENT_INTERPOLATION_SMOOTH = 2,
  GRADIENT_INTERPOLATION_CUBIC = 3
};

/* Settings of GradientSetData. */
enum GradientSetting { GRADIENT_SETTING_MODE = 1002 };
enum GradientMode { GRADIENT_MODE_COLOR = 0 };

typedef struct SplineKnot {
  Vector3 position;
  int32_t flags;        /* SPLINE_KNOT_* */
  Vector3 leftTangent;  /* relative to position */
  Vector3 rightTangent; /* relative to position */
} SplineKnot;

enum SplineKnotFlag {
  SPLINE_KNOT_TANGENTS_SET = 0x10000 /* the tangents are the user's, not computed */
};

/* ---------------------------------------------------------------- handles */

typedef struct HostNode HostNode;           /* a node: shader, material, object */
typedef struct HostContainer HostContainer; /* a node's settings, or a description entry */
typedef struct HostDataValue HostDataValue; /* one value of any type */
typedef struct HostLink HostLink;           /* a link to a node, resolved in a document */
typedef struct HostDocument HostDocument;
typedef struct HostChannel HostChannel;   /* a channel of a standard material */
typedef struct HostLayer HostLayer;       /* a layer of a layer shader */
typedef struct HostResource HostResource; /* a loaded resource folder */
typedef struct HostDescription HostDescription;
typedef struct HostLogger HostLogger;
typedef struct HostString HostString;
typedef struct HostGradient HostGradient;
typedef struct HostGradientRenderData HostGradientRenderData; /* reference-counted */
typedef struct HostSplineCurve HostSplineCurve;
typedef struct HostNoise HostNoise;
typedef struct PluginNode PluginNode; /* the module's object behind one node */

/* ---------------------------------------------------------------- ids */

/* Value types of data values (DataType, DataCustom), parameters and description entries. */
enum DataTypeId {
  DATA_TYPE_NONE = 0,
  DATA_TYPE_GROUP = 1, /* description only */
  DATA_TYPE_COLOR = 3, /* a Vector3 shown as a colour */
  DATA_TYPE_BUTTON = 8,
  DATA_TYPE_LINK = 14,
  DATA_TYPE_INT32 = 15,
  DATA_TYPE_BOOL = 16,
  DATA_TYPE_FLOAT = 19,
  DATA_TYPE_VECTOR = 23,
  DATA_TYPE_GRADIENT = 1000481,
  DATA_TYPE_SPLINE = 1009060
};

/* Node types the host provides. */
enum NodeTypeId {
  NODE_TYPE_ANY = 0, /* LinkTarget: a link to a node of any type */
  NODE_TYPE_STANDARD_MATERIAL = 5703,
  NODE_TYPE_SPHERE_OBJECT = 5160,
  NODE_TYPE_LAYER_SHADER = 1011123,
  NODE_TYPE_EDGE_GRADIENT_SHADER = 1011103
};

/* Channels of a standard material (MaterialChannel, ChannelSample.flags). */
enum MaterialChannel {
  MATERIAL_CHANNEL_COLOR = 0,
  MATERIAL_CHANNEL_BUMP = 6,
  MATERIAL_CHANNEL_DISPLACEMENT = 11
};

/* Parameters of a standard material that link the shaders of its channels. */
enum MaterialLink {
  MATERIAL_LINK_COLOR = 8000,
  MATERIAL_LINK_BUMP = 8006,
  MATERIAL_LINK_DISPLACEMENT = 8009
};

/* Messages to nodes (NodeMessage, the Message callback). */
enum NodeMessageId {
  MATERIAL_MESSAGE_UPDATE = 5, /* to a material whose shaders changed; no data */
  NODE_MESSAGE_COMMAND = 18    /* a command entry of the panel was used; data: CommandMessage */
};

/* Kinds of the layers of a layer shader (LayerKind). */
enum LayerKind {
  LAYER_KIND_NONE = 0,
  LAYER_KIND_IMAGE = 1,
  LAYER_KIND_SHADER = 2,
  LAYER_KIND_FOLDER = 3,
  LAYER_KIND_ADJUSTMENT = 4
};

/* Parameters of host nodes that the module reads or writes. */
enum HostParameter {
  LAYER_PARAM_SHADER_LINK = 2002,     /* a shader layer: the link to its shader */
  EDGE_GRADIENT_PARAM_GRADIENT = 1003 /* the edge gradient shader: its gradient */
};

/* The description: the property that hides an entry, and BuildDescription's flag bits. */
enum DescriptionProperty { DESCRIPTION_PROPERTY_HIDE = 15 };
enum DescriptionFlag { DESCRIPTION_FLAG_LOADED = 1 << 1 };

/* Types of NoiseSample. */
enum NoiseType {
  NOISE_TYPE_GRADIENT = 0,    /* one octave of gradient noise */
  NOISE_TYPE_CELLS = 2,       /* distance to the nearest feature point */
  NOISE_TYPE_CELL_EDGES = 3,  /* second minus first feature distance: cracks */
  NOISE_TYPE_WAVY = 5,        /* bands bent by noise: marble */
  NOISE_TYPE_RIDGED = 7,      /* ridged multifractal */
  NOISE_TYPE_WARPED = 8,      /* noise of a point displaced by noise: swirls */
  NOISE_TYPE_FBM = 10,        /* fractal Brownian motion */
  NOISE_TYPE_TURBULENCE = 14, /* sum of absolute octaves: creases */
  NOISE_TYPE_BILLOW = 20,     /* puffy cloud banks */
  NOISE_TYPE_STRATA = 24      /* fractal noise in terraces */
};

/* What InitRender answers. */
enum RenderPreparation { RENDER_PREPARATION_OK = 0, RENDER_PREPARATION_FAILED = -100 };

/* Bits of GetRenderInfo: what a shader's samples need of the render. */
enum RenderInfo {
  RENDER_INFO_HIT_SPACE = 0x10,      /* reads the hit point and the hit object's matrix */
  RENDER_INFO_BUMP_SUBSAMPLES = 0x20 /* answers each bump sub-sample itself */
};

/* Flag words whose only value in this contract is "none": NodeParamGet and NodeParamSet,
 * NodeClone, ChangeNotify. */
enum HostFlags { HOST_FLAGS_NONE = 0 };

/* Host library ids (LibraryLookup). */
enum LibraryId {
  LIBRARY_DESCRIPTION = 1000467,
  LIBRARY_LAYER_SHADER = 450000055,
  LIBRARY_NOISE = 1011190,
  LIBRARY_GRADIENT = 1000480,
  LIBRARY_SPLINE = 1009059
};

#define GRADIENT_RENDER_DATA_INTERFACE "net.maxon.interface.gradientrenderdata"
#define DEFAULT_LOGGER "net.maxon.core.logger.default"

/* LogWrite's output flags and level, and NoticeShow's kind. */
enum LogOutput { LOG_OUTPUT_FLAGS = 14 };
enum LogLevel { LOG_LEVEL_ERROR = 1 };
enum NoticeKind { NOTICE_KIND_WARNING = 48 };

/* ---------------------------------------------------------------- node callbacks */

typedef struct VersionRange {
  int32_t lowest;
  int32_t highest;
} VersionRange;

/* The host's callback table for one registered node type, in the host's order. The host
 * calls every entry with the module's object (`self`) and the host node it belongs to, from
 * its editing thread unless marked "render". A null entry means "the default answer", which
 * the host then supplies itself; the answers below are those defaults.
 * X(result, name, parameters) */
/* clang-format off */
#define NODE_CALLBACK_ENTRIES(X)                                                                   \
  /*  1 When the node goes, after Free: the object gives back what it holds. */                    \
  X(void, Destruct, (PluginNode* self))                                                            \
  /*  2 On a new node, and again when the host resets one: store the defaults. True. */            \
  X(HostBool, Init, (PluginNode* self, HostNode* node))                                            \
  /*  3 Before the node goes: release what Init made. */                                           \
  X(void, Free, (PluginNode* self, HostNode* node))                                                \
  /*  4-6 Stored data of the module's own and copies between objects. True. */                     \
  X(HostBool, ReadStored, (PluginNode* self, HostNode* node, void* stream, int32_t level))         \
  X(HostBool, WriteStored, (PluginNode* self, HostNode* node, void* stream))                       \
  X(HostBool, CopyInto,                                                                            \
    (PluginNode* self, PluginNode* dest, HostNode* node, HostNode* destNode, int32_t flags,        \
     void* translationMap))                                                                        \
  /*  7 A message (NODE_MESSAGE_*); `data` is the sender's, for the call only. True. */            \
  X(HostBool, Message, (PluginNode* self, HostNode* node, int32_t type, void* data))               \
  /*  8 Help text of a parameter into `text`, which the host owns. Nothing. */                     \
  X(void, ExplainParameter,                                                                        \
    (PluginNode* self, HostNode* node, const ParamId* id, HostString* text))                       \
  /*  9 The document the node belongs to when the host cannot tell. Null. */                       \
  X(HostDocument*, ResolveDocument, (PluginNode* self, HostNode* node))                            \
  /* 10 The stored-data versions the module reads. {0, 1}. */                                      \
  X(VersionRange, StoredVersions, (PluginNode* self, HostNode* node))                              \
  /* 11 An old parameter id to its new one. False. */                                              \
  X(HostBool, TranslateId,                                                                         \
    (PluginNode* self, HostNode* node, const ParamId* id, ParamId* result))                        \
  /* 12 Shape the panel: load the node type's description into `description` (the host's),         \
   *    change its entries, set DESCRIPTION_FLAG_LOADED in `flags`. False. */                      \
  X(HostBool, BuildDescription,                                                                    \
    (PluginNode* self, HostNode* node, HostDescription* description, int32_t* flags))              \
  /* 13-14 Parameter values the module computes instead of storing. True. */                       \
  X(HostBool, GetParameter,                                                                        \
    (PluginNode* self, HostNode* node, const ParamId* id, HostDataValue* value, int32_t* flags))   \
  X(HostBool, SetParameter,                                                                        \
    (PluginNode* self, HostNode* node, const ParamId* id, const HostDataValue* value,              \
     int32_t* flags))                                                                              \
  /* 15 Whether the panel lets the user change the parameter. True. */                             \
  X(HostBool, IsParameterEnabled,                                                                  \
    (PluginNode* self, HostNode* node, const ParamId* id, const HostDataValue* value,              \
     const HostContainer* item))                                                                   \
  /* 16 Whether the module shows its own help for the parameter. False. */                         \
  X(HostBool, HasOwnHelp, (PluginNode* self, HostNode* node, const ParamId* id))                   \
  /* 17 Whether two values of the parameter differ in the module's eyes. False. */                 \
  X(HostBool, CompareParameter,                                                                    \
    (PluginNode* self, HostNode* node, const ParamId* id, const HostDataValue* a,                  \
     const HostDataValue* b))                                                                      \
  /* 18 A message for `target`: the default passes it on with NodeMessage. */                      \
  X(HostBool, ForwardMessage,                                                                      \
    (PluginNode* self, HostNode* node, HostNode* target, int32_t type, void* data))                \
  /* 19 The colour of the node's marker in the host's views. Black. */                             \
  X(Vector3, MarkerColor, (PluginNode* self, HostNode* node))                                      \
  /* 20 Whether the node may move into `doc`. True. */                                             \
  X(HostBool, AcceptsDocument, (PluginNode* self, HostNode* node, HostDocument* doc))              \
  /* 21 Before a render, on one thread: read the parameters and prepare. `setup` is the            \
   *    render's, for the call only. RENDER_PREPARATION_OK, or _FAILED to stop the render. */      \
  X(int32_t, InitRender, (PluginNode* self, HostNode* node, const RenderSetup* setup))             \
  /* 22 After a render, on one thread: release what InitRender made. */                            \
  X(void, FreeRender, (PluginNode* self, HostNode* node))                                          \
  /* 23 render: the colour of one sample; the node's object is read-only meanwhile. Black. */      \
  X(Vector3, Output, (PluginNode* self, HostNode* node, const ChannelSample* sample))              \
  /* 24 RENDER_INFO_* bits, the same in every state. 0. */                                         \
  X(int32_t, GetRenderInfo, (PluginNode* self, HostNode* node))                                    \
  /* 25-27 Hints to the renderer. 0. */                                                            \
  X(int32_t, BranchCount, (PluginNode* self, HostNode* node))                                      \
  X(int32_t, CacheHint, (PluginNode* self, HostNode* node))                                        \
  X(int32_t, SubsampleHint, (PluginNode* self, HostNode* node))                                    \
  /* 28-29 Around an edit of the node by the user. Nothing. */                                     \
  X(void, BeginEdit, (PluginNode* self, HostNode* node))                                           \
  X(void, EndEdit, (PluginNode* self, HostNode* node))                                             \
  /* 30 Whether the node's result is baked into an image. False. */                                \
  X(HostBool, IsBaked, (PluginNode* self, HostNode* node))
/* clang-format on */

/* One member of a table for each entry of its list. */
#define HOST_ABI_TABLE_ENTRY(result, name, parameters) result(*name) parameters;

typedef struct NodeCallbacks {
  int32_t size;
  NODE_CALLBACK_ENTRIES(HOST_ABI_TABLE_ENTRY)
} NodeCallbacks;

/* Handed to PluginRegister: how the host makes and drives nodes of the registered type. The
 * host keeps a copy. */
typedef struct NodeRegistration {
  int32_t size;
  PluginNode* (*Allocate)(void); /* a zeroed object in MemoryAlloc memory, or null */
  int32_t infoFlags;             /* 0 */
  int32_t diskLevel;             /* 0 */
  NodeCallbacks callbacks;
} NodeRegistration;

/* Message data of NODE_MESSAGE_COMMAND. */
typedef struct CommandMessage {
  ParamId id;
} CommandMessage;

/* ---------------------------------------------------------------- application services */

/* The host's own services, handed over with the init record and valid until the last end.
 * X(result, name, parameters) */
/* clang-format off */
#define HOST_APPLICATION_ENTRIES(X)                                                                \
  /* Memory, cleared; null when the host has none. Any thread. The caller owns it until it         \
   * hands it back with MemoryFree. */                                                             \
  X(void*, MemoryAlloc, (size_t size))                                                             \
  X(void, MemoryFree, (void* memory))                                                              \
  /* A logger by name (DEFAULT_LOGGER); the host's, null when there is none. */                    \
  X(HostLogger*, LoggerFind, (const char* name))                                                   \
  /* A host string of the text, null when it cannot be made; the caller frees it. */               \
  X(HostString*, StringCreate, (const char* utf8))                                                 \
  X(void, StringFree, (HostString* text))                                                          \
  /* One log line: LOG_OUTPUT_FLAGS, the text (null: empty), the source file and line, and         \
   * LOG_LEVEL_ERROR. The host copies what it keeps. */                                            \
  X(void, LogWrite,                                                                                \
    (HostLogger* logger, int32_t flags, const HostString* text, const char* file, int32_t line,    \
     int32_t level))                                                                               \
  /* A message to the user (NOTICE_KIND_*), and word that the scene changed (HOST_FLAGS_NONE).*/   \
  X(void, NoticeShow, (const char* text, int32_t kind))                                            \
  X(void, ChangeNotify, (int32_t flags))                                                           \
  /* Registers a node type (PLUGIN_KIND_SHADER); the host copies the record. True when the         \
   * type can be used. */                                                                          \
  X(HostBool, PluginRegister,                                                                      \
    (int32_t apiVersion, int32_t kind, int32_t id, const char* name,                               \
     const NodeRegistration* registration))                                                        \
  /* A resource folder, null when it cannot be loaded; the caller frees it. Its strings            \
   * stay valid until then; a missing one is "". */                                                \
  X(HostResource*, ResourceLoad, (const char* folder))                                             \
  X(const char*, ResourceString, (HostResource* resources, int32_t id))                            \
  X(void, ResourceFree, (HostResource* resources))                                                 \
  /* A library's table by id (LIBRARY_*) or an interface's by name; the host's, valid until        \
   * the last end; null when there is none. Any thread. */                                         \
  X(const void*, LibraryLookup, (int32_t id))                                                      \
  X(const void*, InterfaceLookup, (const char* name))                                              \
  /* A node's settings; the node's. */                                                             \
  X(HostContainer*, NodeContainer, (HostNode* node))                                               \
  /* A stored value, or the preset when the id is absent or of another type. */                    \
  X(double, ContainerGetFloat, (const HostContainer* container, int32_t id, double preset))        \
  X(int32_t, ContainerGetInt32, (const HostContainer* container, int32_t id, int32_t preset))      \
  X(Vector3, ContainerGetVector, (const HostContainer* container, int32_t id, Vector3 preset))     \
  /* The stored value itself, owned by the container; null when absent. */                         \
  X(const HostDataValue*, ContainerGetData, (const HostContainer* container, int32_t id))          \
  /* Stores a value under the id, replacing what was there; the container keeps a copy. */         \
  X(void, ContainerSetFloat, (HostContainer* container, int32_t id, double value))                 \
  X(void, ContainerSetInt32, (HostContainer* container, int32_t id, int32_t value))                \
  X(void, ContainerSetBool, (HostContainer* container, int32_t id, HostBool value))                \
  X(void, ContainerSetVector, (HostContainer* container, int32_t id, Vector3 value))               \
  X(void, ContainerSetData, (HostContainer* container, int32_t id, const HostDataValue* value))    \
  X(void, ContainerSetLink, (HostContainer* container, int32_t id, HostNode* target))              \
  /* An empty value (DATA_TYPE_NONE); the caller frees it. */                                      \
  X(HostDataValue*, DataAlloc, (void))                                                             \
  X(void, DataFree, (HostDataValue* value))                                                        \
  X(int32_t, DataType, (const HostDataValue* value))                                               \
  /* The custom data held, writable and owned by the value, when it holds that type; else          \
   * null. For DATA_TYPE_LINK it is a HostLink. */                                                 \
  X(void*, DataCustom, (const HostDataValue* value, int32_t type))                                 \
  /* The value takes a copy of `data`: a HostGradient for DATA_TYPE_GRADIENT, a                    \
   * HostSplineCurve for DATA_TYPE_SPLINE. */                                                      \
  X(HostBool, DataSetCustom, (HostDataValue* value, int32_t type, const void* data))               \
  /* The value holds a new, default object of that custom type. */                                 \
  X(HostBool, DataMakeCustom, (HostDataValue* value, int32_t type))                                \
  /* A node's parameter into `value` (the caller's), or `value` into it; HOST_FLAGS_NONE. */       \
  X(HostBool, NodeParamGet,                                                                        \
    (HostNode* node, const ParamId* id, HostDataValue* value, int32_t flags))                      \
  X(HostBool, NodeParamSet,                                                                        \
    (HostNode* node, const ParamId* id, const HostDataValue* value, int32_t flags))                \
  /* A node's type (NODE_TYPE_* or a registered id), owner and document; the host's. */            \
  X(int32_t, NodeType, (const HostNode* node))                                                     \
  X(HostNode*, NodeOwner, (const HostNode* node))                                                  \
  X(HostDocument*, NodeDocument, (const HostNode* node))                                           \
  /* A message (NODE_MESSAGE_*) to a node; `data` stays the caller's. */                           \
  X(HostBool, NodeMessage, (HostNode* node, int32_t type, void* data))                             \
  /* A new shader node after its Init, or a copy of a node (HOST_FLAGS_NONE, no translation        \
   * map); null when it cannot be made. The caller owns it until it gives it to a material         \
   * or frees it. */                                                                               \
  X(HostNode*, ShaderNodeAlloc, (int32_t type))                                                    \
  X(HostNode*, NodeClone, (const HostNode* node, int32_t flags, void* translationMap))             \
  X(void, NodeFree, (HostNode* node))                                                              \
  /* A standard material's channel (MATERIAL_CHANNEL_*), the material's; null when none. */        \
  X(HostChannel*, MaterialChannel, (HostNode* material, int32_t channel))                          \
  X(HostNode*, ChannelShader, (const HostChannel* channel))                                        \
  /* The material takes `shader` into its list, after `predecessor` (null: first), and owns        \
   * it from then on. */                                                                           \
  X(void, MaterialInsertShader, (HostNode* material, HostNode* shader, HostNode* predecessor))     \
  X(void, MaterialRefresh, (HostNode* material, HostBool shaders, HostBool preview))               \
  /* The node a link names in `document`, of `typeFilter` (NODE_TYPE_ANY); null when none. */      \
  X(HostNode*, LinkTarget, (const HostLink* link, HostDocument* document, int32_t typeFilter))     \
  /* render: an object's global matrix. */                                                         \
  X(Matrix34, ObjectMatrix, (const HostNode* object))                                              \
  /* True when the host keeps the user's colours as entered (RenderSetup.queryContext). */         \
  X(HostBool, ColorQuery, (void* queryContext))                                                    \
  /* render: a colour in another colour space (COLOR_CONVERSION_*). */                             \
  X(Vector3, ColorSpaceConvert, (Vector3 color, int32_t mode))                                     \
  /* A child shader prepared for a render, sampled (render), and released: once per                \
   * preparation. The answer of the preparation is RENDER_PREPARATION_*. */                        \
  X(int32_t, ChildShaderInitRender, (HostNode* shader, const RenderSetup* setup))                  \
  X(Vector3, ChildShaderSample, (HostNode* shader, const ChannelSample* sample))                   \
  X(void, ChildShaderFreeRender, (HostNode* shader))
/* clang-format on */

typedef struct HostApplicationTable {
  int32_t size;
  HOST_APPLICATION_ENTRIES(HOST_ABI_TABLE_ENTRY)
} HostApplicationTable;

/* p1 of the init action; the host's, valid for the call. */
typedef struct HostInterfaceRecord {
  int32_t apiVersion; /* HostApiVersion; first, so that any module can test it */
  int32_t size;
  const HostApplicationTable* application; /* valid until the last end */
} HostInterfaceRecord;

/* ---------------------------------------------------------------- libraries */

/* LIBRARY_DESCRIPTION. X(result, name, parameters) */
/* clang-format off */
#define DESCRIPTION_LIBRARY_ENTRIES(X)                                                             \
  /* Registers a node type's description by name from the module's resources. */                   \
  X(HostBool, DescriptionRegister, (int32_t id, const char* name, HostResource* resources))        \
  /* Loads the registered description of `type` into the host's `description`. */                  \
  X(HostBool, DescriptionLoad, (HostDescription* description, int32_t type))                       \
  /* The one entry the host asks for; null: all of them. The description's. */                     \
  X(const ParamId*, DescriptionFilter, (const HostDescription* description))                       \
  /* An entry's properties (DESCRIPTION_PROPERTY_*), the description's; null when absent. */       \
  X(HostContainer*, DescriptionEntry, (HostDescription* description, const ParamId* id))           \
  X(HostBool, ParamIdWithin, (const ParamId* id, const ParamId* filter))
/* clang-format on */

typedef struct DescriptionLibrary {
  int32_t size;
  DESCRIPTION_LIBRARY_ENTRIES(HOST_ABI_TABLE_ENTRY)
} DescriptionLibrary;

/* LIBRARY_LAYER_SHADER: the layers of a layer shader, in order; the shader's.
 * X(result, name, parameters) */
/* clang-format off */
#define LAYER_SHADER_LIBRARY_ENTRIES(X)                                                            \
  X(HostLayer*, LayerFirst, (HostNode* layerShader))                                               \
  X(HostLayer*, LayerNext, (HostLayer* layer))                                                     \
  X(int32_t, LayerKind, (const HostLayer* layer)) /* LAYER_KIND_* */                               \
  /* A layer's parameter (LAYER_PARAM_*) into `value`, the caller's. */                            \
  X(HostBool, LayerParam, (const HostLayer* layer, int32_t id, HostDataValue* value))
/* clang-format on */

typedef struct LayerShaderLibrary {
  int32_t size;
  LAYER_SHADER_LIBRARY_ENTRIES(HOST_ABI_TABLE_ENTRY)
} LayerShaderLibrary;

/* LIBRARY_NOISE. X(result, name, parameters) */
/* clang-format off */
#define NOISE_LIBRARY_ENTRIES(X)                                                                   \
  /* A seeded generator, null when none can be made; the caller frees it. */                       \
  X(HostNoise*, NoiseAlloc, (int32_t seed))                                                        \
  X(void, NoiseFree, (HostNoise* noise))                                                           \
  /* The fractal's octaves and spectrum, before the generator is shared with render threads. */    \
  X(HostBool, NoiseInitFbm, (HostNoise* noise, int32_t octaves, double lacunarity, double h))      \
  /* render: typed noise (NOISE_TYPE_*) in [0, 1]. */                                              \
  X(double, NoiseSample,                                                                           \
    (const HostNoise* noise, int32_t type, HostBool absolute, const Vector3* point, double time,   \
     double octaves, HostBool turbulence, double low, double high, int32_t repeat))                \
  /* render: fractal Brownian motion in about [-1, 1]; fractional octaves blend the last in. */    \
  X(double, NoiseFbm,                                                                              \
    (const HostNoise* noise, const Vector3* point, double time, double octaves, int32_t repeat))   \
  /* render: ridged multifractal, about [0, 2]. */                                                 \
  X(double, NoiseRidged,                                                                           \
    (const HostNoise* noise, const Vector3* point, double time, double octaves, double offset,     \
     double gain, int32_t repeat))
/* clang-format on */

typedef struct NoiseLibrary {
  int32_t size;
  NOISE_LIBRARY_ENTRIES(HOST_ABI_TABLE_ENTRY)
} NoiseLibrary;

/* LIBRARY_GRADIENT. X(result, name, parameters) */
/* clang-format off */
#define GRADIENT_LIBRARY_ENTRIES(X)                                                                \
  /* A new gradient, null when none can be made; the caller frees it. */                           \
  X(HostGradient*, GradientAlloc, (void))                                                          \
  X(void, GradientFree, (HostGradient* gradient))                                                  \
  X(HostBool, GradientSetData, (HostGradient* gradient, int32_t setting, int32_t value))           \
  /* Adds a copy of the knot; answers its index. */                                                \
  X(int32_t, InsertKnot, (HostGradient* gradient, const GradientKnot* knot))                       \
  X(int32_t, KnotCount, (const HostGradient* gradient))                                            \
  X(GradientKnot, GetKnot, (const HostGradient* gradient, int32_t index))                          \
  X(void, SetKnot, (HostGradient* gradient, int32_t index, const GradientKnot* knot))              \
  /* The gradient prepared for sampling: on success *renderData holds one reference, the           \
   * caller's to release; on failure it is null and *error a text of the host's. */                \
  X(HostBool, PrepareRenderData,                                                                   \
    (const HostGradient* gradient, const RenderSetup* setup, HostGradientRenderData** renderData,  \
     const char** error))
/* clang-format on */

typedef struct GradientLibrary {
  int32_t size;
  GRADIENT_LIBRARY_ENTRIES(HOST_ABI_TABLE_ENTRY)
} GradientLibrary;

/* GRADIENT_RENDER_DATA_INTERFACE. X(result, name, parameters) */
/* clang-format off */
#define GRADIENT_RENDER_DATA_ENTRIES(X)                                                            \
  /* render: the prepared gradient's colour at `position`, which may lie outside [0, 1]. */        \
  X(Vector3, CalcGradientPixel, (const HostGradientRenderData* data, double position))             \
  /* One more reference, and one less: the last release frees the data. */                         \
  X(void, RenderDataRetain, (HostGradientRenderData* data))                                        \
  X(void, RenderDataRelease, (HostGradientRenderData* data))
/* clang-format on */

typedef struct GradientRenderDataInterface {
  int32_t size;
  GRADIENT_RENDER_DATA_ENTRIES(HOST_ABI_TABLE_ENTRY)
} GradientRenderDataInterface;

/* LIBRARY_SPLINE. X(result, name, parameters) */
/* clang-format off */
#define SPLINE_LIBRARY_ENTRIES(X)                                                                  \
  /* Resets the curve to `count` default knots. */                                                 \
  X(HostBool, SplineSetKnotCount, (HostSplineCurve* curve, int32_t count))                         \
  X(int32_t, SplineKnotCount, (const HostSplineCurve* curve))                                      \
  /* A knot, writable and owned by the curve; null past the last. */                               \
  X(SplineKnot*, SplineKnotAt, (HostSplineCurve* curve, int32_t index))                            \
  /* render: the curve's point at x. */                                                            \
  X(Vector3, SplineEvaluate, (const HostSplineCurve* curve, double x))
/* clang-format on */

typedef struct SplineLibrary {
  int32_t size;
  SPLINE_LIBRARY_ENTRIES(HOST_ABI_TABLE_ENTRY)
} SplineLibrary;

/* ---------------------------------------------------------------- module exports */

/* Read by the host right after loading, before c4d_main: who the module is. */
typedef struct ModuleDeclaration {
  int32_t size;
  const char* moduleId; /* reverse-domain identifier */
  int32_t apiVersion;   /* the HostApiVersion the module requires */
  const char* flavour;  /* "windows" or "macos" */
} ModuleDeclaration;

/* Lets long host work yield the CPU; the module leaves it as the host sets it. */
typedef struct CpuYieldDelegate {
  int32_t size;
  void (*Yield)(void* context);
  void* context;
} CpuYieldDelegate;

/* Actions of c4d_main(action, p1, p2, p3), called from one thread at a time. */
enum ModuleAction {
  MODULE_ACTION_INIT = 1,   /* p1: HostInterfaceRecord; p3: module file path, for the call */
  MODULE_ACTION_START = 2,  /* register */
  MODULE_ACTION_END = 3,    /* release */
  MODULE_ACTION_QUERY = 4,  /* answers MODULE_RESULT_QUERY */
  MODULE_ACTION_MESSAGE = 6 /* p1: message id (as an integer pointer); p2: message data */
};

enum ModuleMessage { MODULE_MESSAGE_NONE = 0, MODULE_MESSAGE_LOAD_RESOURCES = 1 };

/* What c4d_main answers. */
enum ModuleResult {
  MODULE_RESULT_OK = 1,
  MODULE_RESULT_FAILED = 0,
  MODULE_RESULT_NOT_HANDLED = -1,
  MODULE_RESULT_REFUSED = -3,
  MODULE_RESULT_QUERY = 5
};

/* PluginRegister's kinds of node type. */
enum PluginKind { PLUGIN_KIND_SHADER = 1 };

#if defined(_WIN32)
#define MODULE_EXPORT __declspec(dllexport)
#else
#define MODULE_EXPORT __attribute__((visibility("default")))
#endif

typedef int32_t (*ModuleMainFunction)(int32_t action, void* p1, void* p2, void* p3);
#define MODULE_MAIN_SYMBOL "c4d_main"
#define MODULE_DECLARATION_SYMBOL "g_maxon"
#define MODULE_YIELD_SYMBOL "g_CpuYieldDelegate"

#ifdef __cplusplus
}
#endif

#endif
