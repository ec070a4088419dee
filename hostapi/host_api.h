/*
 * Declares the C-layout records, callback types, suites and constants passed between the plug-in
 * and the host, and ends with compile-time checks of their offsets and sizes. The parameter blocks
 * FilterRecord, PISelectionParams and AboutRecord point to versioned callback tables and to
 * SPBasicSuite, through which further suites such as PSChannelPortsSuite3 are acquired by name.
 * ReadImageDocumentDesc leads to linked lists of layer and channel descriptions whose ports are
 * opaque host handles. Constants in namespace host give the result codes, selectors, modes,
 * channel types and suite names the callbacks pass around.
 */
#pragma once
// Our declarations of the host's plug-in interface: the parameter blocks, the callback tables,
// the suites and the constants the plug-in and our own host exchange.
//
// Layout rules, which the static_asserts at the end pin for 32- and 64-bit Windows:
//  - FilterRecord and BigDocumentStruct are packed to 4 bytes (so 8-byte pointers sit at
//    4-aligned offsets in 64-bit processes);
//  - every other record uses natural alignment.
// Only fixed-width integer types are used, so a 64-bit Linux build has the 64-bit Windows
// layout and a 32-bit build the 32-bit one. Code reaches every field by name.
//
// All callbacks use the C calling convention (cdecl on 32-bit Windows, the only convention
// on 64-bit).

#include "base/vrect.h"

#include <cstddef>
#include <cstdint>

extern "C" {

using OSErr = int16_t;
using SPErr = int32_t;
using OSType = uint32_t;
using Fixed = int32_t;
using Boolean = uint8_t;
using Ptr = char*;
using Handle = char**;
using SPBoolean = int32_t;

// A four-character code as the host stores it: the first character is the most significant
// byte ('8BIM' == 0x3842494D).
constexpr OSType FourCC(const char (&code)[5]) {
    // Each char is widened through uint8_t before the shift, so a byte with its high bit set is
    // not sign-extended. The char(&)[5] parameter accepts only a four-letter literal;
    // FourCC("ABCD") is 0x41424344.
    return (OSType(uint8_t(code[0])) << 24) | (OSType(uint8_t(code[1])) << 16) |
           (OSType(uint8_t(code[2])) << 8) | OSType(uint8_t(code[3]));
}

// v comes before h. ForFilter pairs v with top and h with left.
struct Point16 {
    int16_t v;
    int16_t h;
};

// The sides run top, left, bottom, right, the same order as the VRect braces in Blit. With 2-byte
// alignment, FilterRecord can place one at an offset such as 22.
struct Rect16 {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};

// Three 16-bit channels take 6 bytes, so FilterRecord's background and foreground together take
// 12.
struct RGBColor {
    uint16_t red;
    uint16_t green;
    uint16_t blue;
};

// Ten Fixed values make 40 bytes with no pointers. In FilterRecord the monitor spans 148 to 188 on
// 32-bit and 176 to 216 on 64-bit, where platformData begins.
struct PlugInMonitor {
    Fixed gamma;
    Fixed redX, redY;
    Fixed greenX, greenY;
    Fixed blueX, blueY;
    Fixed whiteX, whiteY;
    Fixed ambient;
};

// intptr_t keeps the window handle pointer-sized in either build. The Windows host stores its main
// window here through SetHostWindow, and 0 when the window goes away.
struct PlatformData {
    intptr_t hwnd;
};

// Opaque handles that only the host dereferences.
struct ChannelPortOpaque;
using ChannelPort = ChannelPortOpaque*;
// Declared but never defined, so ChannelPort and BufferID values can only be handed back to the
// host; the plug-in cannot look inside them.
struct BufferOpaque;
using BufferID = BufferOpaque*;
// Only named here: the records hold pointers to these, which needs no definition.
struct PIDescriptorParameters;
struct ImageServicesProcs;
struct ResourceProcs;

// ---------------------------------------------------------------------------------------------
// Direct callbacks

using TestAbortProc = Boolean (*)();
using ProgressProc = void (*)(int32_t done, int32_t total);
using HostProc = void (*)(int16_t selector, intptr_t* data);
using ProcessEventProc = void (*)(void* event);
using AdvanceStateProc = OSErr (*)();
using GetPropertyProc = OSErr (*)(OSType signature, OSType key, int32_t index,
                                  intptr_t* simpleProperty, Handle* complexProperty);
using SetPropertyProc = OSErr (*)(OSType signature, OSType key, int32_t index,
                                  intptr_t simpleProperty, Handle complexProperty);

// Declared ahead so the callback types can name them; the definitions follow further down.
struct ColorServicesInfo;
using ColorServicesProc = OSErr (*)(ColorServicesInfo* info);

struct PSPixelMap;
using DisplayPixelsProc = OSErr (*)(const PSPixelMap* source, const VRect* srcRect, int32_t dstRow,
                                    int32_t dstCol, void* platformContext);

// ---------------------------------------------------------------------------------------------
// Callback tables: int16 version, int16 count, then the functions. Never call an entry at an
// index at or beyond the count.

struct BufferProcs {
    // On 64-bit, version and count fill 4 bytes and the first procedure is padded to offset 8, as
    // the checks at the end require.
    int16_t bufferProcsVersion;
    int16_t numBufferProcs;
    OSErr (*allocateProc)(int32_t size, BufferID* bufferID);
    Ptr (*lockProc)(BufferID bufferID, Boolean moveHigh);
    void (*unlockProc)(BufferID bufferID);
    void (*freeProc)(BufferID bufferID);
    int32_t (*spaceProc)();
    OSErr (*reserveProc)(int32_t size);
    // The 64-bit variants come last, so a count of 6 stops before them.
    OSErr (*allocateProc64)(int64_t size, BufferID* bufferID);
    int64_t (*spaceProc64)();
};

struct HandleProcs {
    int16_t handleProcsVersion;
    int16_t numHandleProcs;
    // Eight procedures: newProc sits at 8 and disposeRegularHandleProc at 8 + 7 × 8 = 64 on
    // 64-bit.
    Handle (*newProc)(int32_t size);
    void (*disposeProc)(Handle h);
    int32_t (*getSizeProc)(Handle h);
    OSErr (*setSizeProc)(Handle h, int32_t newSize);
    Ptr (*lockProc)(Handle h, Boolean moveHigh);
    void (*unlockProc)(Handle h);
    void (*recoverSpaceProc)(int32_t size);
    void (*disposeRegularHandleProc)(Handle h);
};

struct PropertyProcs {
    int16_t propertyProcsVersion;
    int16_t numPropertyProcs;
    // getPropertyProc has the same type as FilterRecord's getPropertyObsolete. setPropertyProc
    // takes its values directly rather than through pointers.
    GetPropertyProc getPropertyProc;
    SetPropertyProc setPropertyProc;
};

struct PixelMemoryDesc {
    // data is the only pointer and comes first, so rowBits is at 4 or 8 and the struct is 20 or 24
    // bytes.
    void* data;
    int32_t rowBits;
    int32_t colBits;
    int32_t bitOffset;
    int32_t depth;
};

struct PSScaling {
    // Two VRects and no pointers, so the struct is 32 bytes in either build.
    VRect sourceRect;
    VRect destinationRect;
};

struct ChannelPortProcs {
    int16_t channelPortProcsVersion;
    int16_t numChannelPortProcs;
    OSErr (*readPixelsProc)(ChannelPort port, const PSScaling* scaling, const VRect* writeRect,
                            const PixelMemoryDesc* destination, VRect* wroteRect);
    OSErr (*writeBasePixelsProc)(ChannelPort port, const VRect* writeRect,
                                 const PixelMemoryDesc* source);
    // The one entry that returns a port: it fills *readPort for the given write port.
    OSErr (*readPortForWritePortProc)(ChannelPort* readPort, ChannelPort writePort);
};

// ---------------------------------------------------------------------------------------------
// Suites

struct SPBasicSuite {
    // Seven function pointers take 28 or 56 bytes. MakeBasicSuite fills them by position, so
    // reordering them here moves its procedures into the wrong slots.
    SPErr (*AcquireSuite)(const char* name, int32_t version, const void** suite);
    SPErr (*ReleaseSuite)(const char* name, int32_t version);
    SPBoolean (*IsEqual)(const char* token1, const char* token2);
    SPErr (*AllocateBlock)(size_t size, void** block);
    SPErr (*FreeBlock)(void* block);
    SPErr (*ReallocateBlock)(void* block, size_t newSize, void** newBlock);
    SPErr (*Undefined)();
};

// The channel-ports suite, version 3: a bare table of functions.
struct PSChannelPortsSuite3 {
    // There is no version or count ahead of these entries, so each offset is the entry's index
    // times the pointer size. CountLevels is at 0, and ReadPixelsFromLevel, the tenth entry, is at
    // 36 or 72.
    SPErr (*CountLevels)(ChannelPort port, int32_t* count);
    SPErr (*GetDepth)(ChannelPort port, int32_t level, int32_t* depth);
    SPErr (*GetDataBounds)(ChannelPort port, int32_t level, VRect* bounds);
    SPErr (*GetWriteLimit)(ChannelPort port, int32_t level, VRect* writeBounds);
    SPErr (*GetTilingGrid)(ChannelPort port, int32_t level, VPoint* tileOrigin, VPoint* tileSize);
    SPErr (*GetSupportRect)(ChannelPort port, int32_t level, const VRect* bounds,
                            int32_t* supportLevel, VRect* supportBounds);
    SPErr (*GetDependentRect)(ChannelPort port, int32_t sourceLevel, const VRect* sourceBounds,
                              int32_t dependentLevel, VRect* dependentBounds);
    SPErr (*CanRead)(ChannelPort port, Boolean* canRead);
    SPErr (*CanWrite)(ChannelPort port, Boolean* canWrite);
    SPErr (*ReadPixelsFromLevel)(ChannelPort port, int32_t level, VRect* bounds,
                                 const PixelMemoryDesc* destination);
    SPErr (*WritePixelsToBaseLevel)(ChannelPort port, VRect* bounds, const PixelMemoryDesc* source);
    SPErr (*ReadScaledPixels)(ChannelPort port, VRect* readRect, const PSScaling* scaling,
                              const PixelMemoryDesc* destination);
    SPErr (*FindSourceForScaledRead)(ChannelPort port, const VRect* readRect,
                                     const PSScaling* scaling, int32_t dstDepth,
                                     int32_t* sourceLevel, VRect* sourceRect,
                                     VRect* sourceScalingBounds);
    // New and Dispose are the 14th and 15th entries, at 52 and 56 on 32-bit and 104 and 112 on
    // 64-bit.
    SPErr (*New)(ChannelPort* port, const VRect* rect, int32_t depth, Boolean globalScope);
    SPErr (*Dispose)(ChannelPort* port);
    // Operations are named by C strings. AddOperation stores a callback with an opaque refCon, and
    // RemoveOperation hands that refCon back through its void**.
    SPErr (*SupportsOperation)(const char* operation, Boolean* supported);
    SPErr (*ApplyOperation)(const char* operation, ChannelPort source, ChannelPort destination,
                            ChannelPort mask, void* parameters, VRect* rect);
    SPErr (*AddOperation)(const char* operation,
                          SPErr (*proc)(ChannelPort, ChannelPort, ChannelPort, void*, VRect*,
                                        void*),
                          void* refCon);
    SPErr (*RemoveOperation)(const char* operation, void** refCon);
    SPErr (*NewCopyOnWrite)(ChannelPort* result, ChannelPort base, VRect* writeLimit,
                            Boolean globalScope);
    SPErr (*Freeze)(ChannelPort port);
    SPErr (*Restore)(ChannelPort port, VRect* area);
};

// ---------------------------------------------------------------------------------------------
// Channel, layer and document descriptions (natural alignment)

struct ReadChannelDesc {
    // Every description starts with minVersion and maxVersion. next links it to the following
    // description of the same list.
    int32_t minVersion;
    int32_t maxVersion;
    ReadChannelDesc* next;
    ChannelPort port;
    VRect bounds;
    int32_t depth;
    VPoint tileSize;
    VPoint tileOrigin;
    // target and shown take one byte each, so channelType fits at 54 or 62, and contextInfo needs
    // no padding at 56 or 64.
    Boolean target;
    Boolean shown;
    int16_t channelType;
    void* contextInfo;
    const char* name;
    // version 1
    ChannelPort writePort;
    // version 2
    uint32_t alphaID;
    // version 3
    const uint16_t* unicodeName;
    // version 4
    Boolean isEnabled;
    // version 5
    VRect limitBounds;
};

// Starts like ReadChannelDesc but without target and shown, so channelType follows tileOrigin
// directly.
struct WriteChannelDesc {
    int32_t minVersion;
    int32_t maxVersion;
    WriteChannelDesc* next;
    ChannelPort port;
    VRect bounds;
    int32_t depth;
    VPoint tileSize;
    VPoint tileOrigin;
    int16_t channelType;
    // Names the two bytes the compiler would insert anyway after channelType, so contextInfo stays
    // at 56 or 64.
    int16_t padding;
    void* contextInfo;
    const char* name;
    // version 1
    const uint16_t* unicodeName;
};

struct ReadLayerDesc {
    int32_t minVersion;
    int32_t maxVersion;
    ReadLayerDesc* next;
    // Three channel lists follow next, at 12, 16 and 20 on 32-bit and 16, 24 and 32 on 64-bit.
    ReadChannelDesc* compositeChannelsList;
    ReadChannelDesc* transparency;
    ReadChannelDesc* layerMask;
    uint32_t sheetID;
    const char* name;
    Boolean isPixelBased;
    // version 1
    const uint16_t* unicodeName;
    // version 2
    Boolean isVisible;
    Boolean isAdjustor;
    Boolean isContentGenerator;
    Boolean isRendered;
    // opacity and fillOpacity are single bytes after four Boolean flags, so blendMode is padded
    // from 46 to 48 on 32-bit and from 78 to 80 on 64-bit.
    uint8_t opacity;
    uint8_t fillOpacity;
    OSType blendMode;
    ReadChannelDesc* vectorMask;
    // version 3
    ReadChannelDesc* smartFilterMask;
};

// The document description of a call; ScopedHostServices::DocumentInfo reads it from whichever
// parameter block is set.
struct ReadImageDocumentDesc {
    int32_t minVersion;
    int32_t maxVersion;
    int32_t imageMode;
    int32_t depth;
    VRect bounds;
    Fixed hResolution;
    Fixed vResolution;
    // The three 256-byte tables take 768 bytes from offset 40, so targetCompositeChannels starts
    // at 808 in both builds. 808 is a multiple of 8, so 64-bit needs no padding there.
    uint8_t redLUT[256];
    uint8_t greenLUT[256];
    uint8_t blueLUT[256];
    ReadChannelDesc* targetCompositeChannels;
    ReadChannelDesc* targetTransparency;
    ReadChannelDesc* targetLayerMask;
    ReadChannelDesc* mergedCompositeChannels;
    ReadChannelDesc* mergedTransparency;
    ReadChannelDesc* alphaChannels;
    ReadChannelDesc* selection;
    // version 1
    void* fileSpec;
    // version 2
    ReadLayerDesc* layersDescriptor;
    // documentType is a lone int32 among pointers, so on 64-bit next is padded from 884 to 888.
    int32_t documentType;
    ReadImageDocumentDesc* next;
    // version 3
    void* iCCprofileData;
    // The size and the three counts follow the profile pointer as int32s, putting
    // compositeChannelCount at 860 or 908.
    int32_t iCCprofileSize;
    int32_t compositeChannelCount;
    int32_t layerCount;
    int32_t alphaChannelCount;
    // version 4
    ReadChannelDesc* targetSmartFilterMask;
    // version 5
    void* fileSpecW;
    // version 6
    void* fileSpecX;
};

// ---------------------------------------------------------------------------------------------
// Colour services

struct ColorServicesInfo {
    // infoSize, the three spaces and the two Booleans fill 12 bytes. reservedSourceSpaceInfo is
    // therefore at 12 on 32-bit and padded to 16 on 64-bit.
    int32_t infoSize;
    int16_t selector;
    int16_t sourceSpace;
    int16_t resultSpace;
    Boolean resultGamutInfoValid;
    Boolean resultInGamut;
    void* reservedSourceSpaceInfo;
    void* reservedResultSpaceInfo;
    // Four int16 components take 8 bytes right after the two reserved pointers, at 20 or 32.
    int16_t colorComponents[4];
    void* reserved;
    // The members share storage, so only one is meaningful at a time. The union is one pointer
    // wide at offset 32 or 48, which makes the struct 36 or 56 bytes.
    union {
        uint8_t* pickerPrompt; // a Pascal string
        Point16* globalSamplePoint;
        intptr_t specialColorID;
    } selectorParameter;
};

// ---------------------------------------------------------------------------------------------
// Display pixels

struct PSPixelMask {
    // Masks form a list through next. Two pointers and then three int32s put maskDescription at 16
    // or 24, and the 64-bit size of 28 rounds up to 32.
    PSPixelMask* next;
    void* maskData;
    int32_t rowBytes;
    int32_t colBytes;
    int32_t maskDescription;
};

struct PSPixelOverlay {
    PSPixelOverlay* next;
    void* data;
    int32_t rowBytes;
    int32_t colBytes;
    // r, g, b and opacity pack into four bytes, so overlayAlgorithm follows at 20 or 28 with no
    // gap.
    uint8_t r;
    uint8_t g;
    uint8_t b;
    uint8_t opacity;
    int32_t overlayAlgorithm;
};

struct PSPixelMap {
    // version, the 16-byte bounds and four int32 fields fill 36 bytes. baseAddr is at 36 on 32-bit
    // and padded to 40 on 64-bit.
    int32_t version;
    VRect bounds;
    int32_t imageMode;
    int32_t rowBytes;
    int32_t colBytes;
    int32_t planeBytes;
    void* baseAddr;
    // version 1
    PSPixelMask* mat;
    PSPixelMask* masks;
    int32_t maskPhaseRow;
    int32_t maskPhaseCol;
    // version 2
    PSPixelOverlay* pixelOverlays;
    // The int16 depth ends the map: 64 + 2 rounds to a size of 68 on 32-bit, and 84 + 2 rounds to
    // 88 on 64-bit.
    uint32_t colorManagementOptions;
    // version 3
    int16_t depth;
};

// ---------------------------------------------------------------------------------------------
// Parameter blocks

#pragma pack(push, 4)
struct BigDocumentStruct {
    // Holds int32 forms of the FilterRecord fields named alike. One int32 flag, two VPoints and
    // four VRects make 4 + 16 + 64 = 92 bytes with no pointers, so both builds agree.
    int32_t PluginUsing32BitCoordinates;
    VPoint imageSize32;
    VRect filterRect32;
    VRect inRect32;
    VRect outRect32;
    VRect maskRect32;
    VPoint floatCoord32;
    VPoint wholeSize32;
};

// Under pack(4) a pointer may sit at any multiple of 4, so on 64-bit abortProc directly follows
// serialNumber at 4 and progressProc is at 12.
struct FilterRecord {
    int32_t serialNumber;
    TestAbortProc abortProc;
    ProgressProc progressProc;
    Handle parameters;
    Point16 imageSize;
    // planes leaves filterRect at 22 or 34, which is enough for Rect16's 2-byte alignment.
    int16_t planes;
    Rect16 filterRect;
    // background and foreground take 12 bytes after filterRect, so maxSpace is padded from 42 to
    // 44 on 32-bit and from 54 to 56 on 64-bit.
    RGBColor background;
    RGBColor foreground;
    int32_t maxSpace;
    int32_t bufferSpace;
    Rect16 inRect;
    int16_t inLoPlane;
    int16_t inHiPlane;
    Rect16 outRect;
    int16_t outLoPlane;
    int16_t outHiPlane;
    void* inData;
    int32_t inRowBytes;
    void* outData;
    int32_t outRowBytes;
    // The three Booleans end at 95 or 115, so maskRect starts at 96 or 116.
    Boolean isFloating;
    Boolean haveMask;
    Boolean autoMask;
    Rect16 maskRect;
    // maskData lands at 124 on 64-bit, which is 4-aligned but not 8-aligned; only the packing
    // allows this.
    void* maskData;
    int32_t maskRowBytes;
    uint8_t backColor[4];
    uint8_t foreColor[4];
    OSType hostSig;
    HostProc hostProc;
    int16_t imageMode;
    Fixed imageHRes;
    Fixed imageVRes;
    Point16 floatCoord;
    Point16 wholeSize;
    PlugInMonitor monitor;
    PlatformData* platformData;
    BufferProcs* bufferProcs;
    ResourceProcs* resourceProcs;
    ProcessEventProc processEvent;
    DisplayPixelsProc displayPixels;
    HandleProcs* handleProcs;
    // Two Booleans and three int16s fill exactly 8 bytes from 264, so premiereHook at 272 needs no
    // padding on 64-bit.
    Boolean supportsDummyChannels;
    Boolean supportsAlternateLayouts;
    int16_t wantLayout;
    int16_t filterCase;
    int16_t dummyPlaneValue;
    void* premiereHook;
    AdvanceStateProc advanceState;
    // supportsAbsolute and wantsAbsolute end at 290 on 64-bit, so getPropertyObsolete is padded to
    // 292.
    Boolean supportsAbsolute;
    Boolean wantsAbsolute;
    GetPropertyProc getPropertyObsolete;
    Boolean cannotUndo;
    Boolean supportsPadding;
    int16_t inputPadding;
    int16_t outputPadding;
    int16_t maskPadding;
    // samplingSupport and reservedByte leave the offset two bytes short of a multiple of 4, so
    // inputRate is padded from 246 to 248 on 32-bit and from 310 to 312 on 64-bit.
    uint8_t samplingSupport;
    uint8_t reservedByte;
    Fixed inputRate;
    Fixed maskRate;
    ColorServicesProc colorServices;
    // Nineteen int16 counts, from inLayerPlanes to outPostDummyPlanes, take 38 bytes. 260 + 38
    // rounds to 300 for inColumnBytes on 32-bit, and 328 + 38 rounds to 368 on 64-bit.
    int16_t inLayerPlanes;
    int16_t inTransparencyMask;
    int16_t inLayerMasks;
    int16_t inInvertedLayerMasks;
    int16_t inNonLayerPlanes;
    int16_t outLayerPlanes;
    int16_t outTransparencyMask;
    int16_t outLayerMasks;
    int16_t outInvertedLayerMasks;
    int16_t outNonLayerPlanes;
    int16_t absLayerPlanes;
    int16_t absTransparencyMask;
    int16_t absLayerMasks;
    int16_t absInvertedLayerMasks;
    int16_t absNonLayerPlanes;
    int16_t inPreDummyPlanes;
    int16_t inPostDummyPlanes;
    int16_t outPreDummyPlanes;
    int16_t outPostDummyPlanes;
    int32_t inColumnBytes;
    int32_t inPlaneBytes;
    int32_t outColumnBytes;
    int32_t outPlaneBytes;
    ImageServicesProcs* imageServicesProcs;
    PropertyProcs* propertyProcs;
    // Four tile groups of 8 bytes each run from 324 to 356 on 32-bit and from 400 to 432 on
    // 64-bit, where descriptorParameters begins.
    int16_t inTileHeight;
    int16_t inTileWidth;
    Point16 inTileOrigin;
    int16_t absTileHeight;
    int16_t absTileWidth;
    Point16 absTileOrigin;
    int16_t outTileHeight;
    int16_t outTileWidth;
    Point16 outTileOrigin;
    int16_t maskTileHeight;
    int16_t maskTileWidth;
    Point16 maskTileOrigin;
    PIDescriptorParameters* descriptorParameters;
    uint8_t* errorString; // a Pascal string buffer of 256 bytes
    ChannelPortProcs* channelPortProcs;
    ReadImageDocumentDesc* documentInfo;
    SPBasicSuite* sSPBasic;
    void* plugInRef;
    // depth is an int32, so iCCprofileData follows at 484 on 64-bit, again only 4-aligned.
    int32_t depth;
    Handle iCCprofileData;
    int32_t iCCprofileSize;
    int32_t canUseICCProfiles;
    int32_t hasImageScrap;
    BigDocumentStruct* bigDocumentData;
    PIDescriptorParameters* input3DScene;
    PIDescriptorParameters* output3DScene;
    // createNewLayer is one byte, so iCCWorkingProfileData is padded from 529 to 532 on 64-bit and
    // from 413 to 416 on 32-bit.
    Boolean createNewLayer;
    Handle iCCWorkingProfileData;
    int32_t iCCWorkingProfileSize;
    // The two int64 fields need only 4-byte alignment here, so bufferSpace64 starts at 424 on
    // 32-bit.
    int64_t bufferSpace64;
    int64_t maxSpace64;
    // reserved takes the size to 486 or 606, which the packing rounds to 488 or 608.
    char reserved[46];
};
#pragma pack(pop)

// Naturally aligned, unlike FilterRecord. On 64-bit, four bytes of padding follow serialNumber, so
// abortProc is at 8 and hostSig at 24.
struct PISelectionParams {
    int32_t serialNumber;
    TestAbortProc abortProc;
    ProgressProc progressProc;
    // hostSig is the only non-pointer among the callbacks, so on 64-bit hostProc after it is
    // padded from 28 to 32.
    OSType hostSig;
    HostProc hostProc;
    BufferProcs* bufferProcs;
    ResourceProcs* resourceProcs;
    ProcessEventProc processEvent;
    DisplayPixelsProc displayPixels;
    HandleProcs* handleProcs;
    ColorServicesProc colorServices;
    ImageServicesProcs* imageServicesProcs;
    PropertyProcs* propertyProcs;
    ChannelPortProcs* channelPortProcs;
    PIDescriptorParameters* descriptorParameters;
    uint8_t* errorString;
    PlugInMonitor monitor;
    PlatformData* platformData;
    // reserved sits at 108 or 176. On 64-bit the following 180 is padded to 184 for documentInfo.
    char reserved[4];
    ReadImageDocumentDesc* documentInfo;
    WriteChannelDesc* newSelection;
    Handle newPath;
    // treatment and supportedTreatments are int32s at 124 and 128 or at 208 and 212, so sSPBasic
    // at 216 needs no padding.
    int32_t treatment;
    int32_t supportedTreatments;
    SPBasicSuite* sSPBasic;
    void* plugInRef;
    char reservedBlock[248];
};

struct AboutRecord {
    PlatformData* platformData;
    SPBasicSuite* sSPBasic;
    void* plugInRef;
    char reserved[244];
};

// The exported entry point of every plug-in of the library.
using PluginEntryProc = void (*)(int16_t selector, void* parameterBlock, intptr_t* data,
                                 int16_t* result);

} // extern "C"

// ---------------------------------------------------------------------------------------------
// Constants

namespace host {

// Result codes.
constexpr OSErr noErr = 0;
// Result codes are negative int16 values; only noErr is zero.
constexpr OSErr userCanceledErr = -128;
constexpr OSErr memFullErr = -108;
constexpr OSErr nilHandleErr = -109;
constexpr OSErr paramErr = -50;
constexpr OSErr filterBadParameters = -30100;
constexpr OSErr filterBadMode = -30101;
constexpr OSErr selectionBadParameters = -30700;
constexpr OSErr selectionBadMode = -30701;
constexpr OSErr errPlugInHostInsufficient = -30900;
constexpr OSErr errPlugInPropertyUndefined = -30901;
constexpr OSErr errInvalidSamplePoint = -30903;
constexpr OSErr errUnknownPort = -30910;
constexpr OSErr errUnsupportedRowBits = -30911;
constexpr OSErr errUnsupportedColBits = -30912;
constexpr OSErr errUnsupportedBitOffset = -30913;
constexpr OSErr errUnsupportedDepth = -30914;
constexpr OSErr errUnsupportedDepthConversion = -30915;

// Suite result codes.
constexpr SPErr kSPNoError = 0;
// Built with FourCC from four-letter codes, so these are 32-bit values too large for an int16
// OSErr.
constexpr SPErr kSPSuiteNotFoundError = SPErr(FourCC("S!Fd"));
constexpr SPErr kSPBadParameterError = SPErr(FourCC("Parm"));
constexpr SPErr kSPUnimplementedError = SPErr(FourCC("!IMP"));
constexpr SPErr kSPLogicError = SPErr(FourCC("fbar"));
constexpr SPErr kSPUserCanceledError = SPErr(FourCC("stop"));
constexpr SPErr kSPBlockSizeOutOfRangeError = SPErr(FourCC("BkRg"));
constexpr SPErr kSPOperationInterrupted = SPErr(FourCC("intr"));
// A plain negative number, unlike the other suite errors. AllocateBlock and ReallocateBlock return
// it when allocation fails.
constexpr SPErr kSPOutOfMemoryError = -148;

// Selectors.
constexpr int16_t filterSelectorAbout = 0;
// Filter selectors run from 0 to 5, while the selection selectors reuse 0 and 1. A selector's
// meaning therefore depends on the parameter block that comes with it.
constexpr int16_t filterSelectorParameters = 1;
constexpr int16_t filterSelectorPrepare = 2;
constexpr int16_t filterSelectorStart = 3;
constexpr int16_t filterSelectorContinue = 4;
constexpr int16_t filterSelectorFinish = 5;
constexpr int16_t selectionSelectorAbout = 0;
constexpr int16_t selectionSelectorExecute = 1;

// Image modes.
constexpr int32_t modeBitmap = 0;
// FilterRecord's imageMode is int16 and the description fields are int32; the values 0 to 9 fit
// both.
constexpr int32_t modeGrayScale = 1;
constexpr int32_t modeIndexedColor = 2;
constexpr int32_t modeRGBColor = 3;
constexpr int32_t modeCMYKColor = 4;
constexpr int32_t modeHSLColor = 5;
constexpr int32_t modeHSBColor = 6;
constexpr int32_t modeMultichannel = 7;
constexpr int32_t modeDuotone = 8;
constexpr int32_t modeLabColor = 9;

// Padding values of the filter record.
constexpr int16_t plugInWantsEdgeReplication = -1;
constexpr int16_t plugInDoesNotWantPadding = -2;
constexpr int16_t plugInWantsErrorOnBoundsException = -3;

// Selection treatments.
constexpr int32_t treatmentMask = 0;
constexpr int32_t treatmentWorkPath = 1;
constexpr int32_t treatmentLayer = 2;

// Colour services.
constexpr int16_t colorServicesChooseColor = 0;
constexpr int16_t colorServicesConvertColor = 1;
constexpr int16_t colorServicesSamplePoint = 2;
constexpr int16_t colorServicesGetSpecialColor = 3;
// colorSpaceChosen is -1, outside the 0 to 6 range of the named spaces.
constexpr int16_t colorSpaceRGB = 0;
constexpr int16_t colorSpaceHSB = 1;
constexpr int16_t colorSpaceCMYK = 2;
constexpr int16_t colorSpaceLab = 3;
constexpr int16_t colorSpaceGray = 4;
constexpr int16_t colorSpaceHSL = 5;
constexpr int16_t colorSpaceXYZ = 6;
constexpr int16_t colorSpaceChosen = -1;

// Property keys (asked with the signature '8BIM').
constexpr OSType signature8BIM = FourCC("8BIM");
// Another value for Host::signature, as the test_host.h example shows.
constexpr OSType signaturePSAd = FourCC("PSAd");
constexpr OSType propImageMode = FourCC("mode");
constexpr OSType propTitle = FourCC("titl");
constexpr OSType propWatchSuspension = FourCC("wtch");

// Channel types.
constexpr int16_t ctUnspecified = 0;
// Colour channel types run from 1 to 11 and mask types from 16 to 19; 12 to 15 have no constant
// here.
constexpr int16_t ctRed = 1;
constexpr int16_t ctGreen = 2;
constexpr int16_t ctBlue = 3;
constexpr int16_t ctCyan = 4;
constexpr int16_t ctMagenta = 5;
constexpr int16_t ctYellow = 6;
constexpr int16_t ctBlack = 7;
constexpr int16_t ctL = 8;
constexpr int16_t ctA = 9;
constexpr int16_t ctB = 10;
constexpr int16_t ctDuotone = 11;
constexpr int16_t ctTransparency = 16;
constexpr int16_t ctLayerMask = 17;
constexpr int16_t ctInvertedLayerMask = 18;
constexpr int16_t ctSelectionMask = 19;

// Pixel masks of display pixels.
constexpr int32_t maskDescriptionSimple = 0;
constexpr int32_t maskDescriptionInverted = 4;
constexpr int32_t overlayStandardAlpha = 0;
constexpr int32_t overlayInvertedAlpha = 1;

// Suites.
constexpr const char* kChannelPortsSuiteName = "Photoshop ChannelPorts Suite for Plug-ins";
// SuiteCallbacks::Table serves both version 2 and version 3 under kChannelPortsSuiteName.
constexpr int32_t kChannelPortsSuiteVersion3 = 3;
// Table serves the basic suite under this name for versions 1 to 4, whatever services the host
// omits.
constexpr const char* kBasicSuiteName = "SP Basic Suite";

// Path records.
constexpr int16_t pathClosedSubpathLength = 0;
constexpr int16_t pathClosedSubpathBezierLinked = 1;
constexpr int16_t pathClosedSubpathBezierUnlinked = 2;
constexpr int16_t pathFillRule = 6;
constexpr int32_t pathRecordSize = 26;

} // namespace host

// ---------------------------------------------------------------------------------------------
// The published layouts, checked where the build has the host's pointer size.

#define SELVAGE_ABI_CHECK(type, field, off32, off64)                                               \
    static_assert(offsetof(type, field) == (sizeof(void*) == 8 ? (off64) : (off32)),               \
                  #type "::" #field)

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
#endif

// Each check gives the 32-bit offset first, then the 64-bit one. With pack(4), abortProc is at 4
// in both.
SELVAGE_ABI_CHECK(FilterRecord, abortProc, 4, 4);
SELVAGE_ABI_CHECK(FilterRecord, progressProc, 8, 12);
SELVAGE_ABI_CHECK(FilterRecord, parameters, 12, 20);
// On 64-bit, 4 for serialNumber plus three 8-byte pointers gives 28.
SELVAGE_ABI_CHECK(FilterRecord, imageSize, 16, 28);
SELVAGE_ABI_CHECK(FilterRecord, filterRect, 22, 34);
SELVAGE_ABI_CHECK(FilterRecord, maxSpace, 44, 56);
SELVAGE_ABI_CHECK(FilterRecord, bufferSpace, 48, 60);
SELVAGE_ABI_CHECK(FilterRecord, inRect, 52, 64);
SELVAGE_ABI_CHECK(FilterRecord, outRect, 64, 76);
// outHiPlane ends at 88 on 64-bit, so inData follows with no gap.
SELVAGE_ABI_CHECK(FilterRecord, inData, 76, 88);
SELVAGE_ABI_CHECK(FilterRecord, isFloating, 92, 112);
SELVAGE_ABI_CHECK(FilterRecord, maskRect, 96, 116);
SELVAGE_ABI_CHECK(FilterRecord, maskData, 104, 124);
SELVAGE_ABI_CHECK(FilterRecord, hostSig, 120, 144);
SELVAGE_ABI_CHECK(FilterRecord, hostProc, 124, 148);
SELVAGE_ABI_CHECK(FilterRecord, imageMode, 128, 156);
SELVAGE_ABI_CHECK(FilterRecord, floatCoord, 140, 168);
SELVAGE_ABI_CHECK(FilterRecord, wholeSize, 144, 172);
SELVAGE_ABI_CHECK(FilterRecord, monitor, 148, 176);
SELVAGE_ABI_CHECK(FilterRecord, platformData, 188, 216);
SELVAGE_ABI_CHECK(FilterRecord, bufferProcs, 192, 224);
// Five pointers run in a row from platformData, so displayPixels is at 216 + 4 × 8 = 248, or 188 +
// 4 × 4 = 204.
SELVAGE_ABI_CHECK(FilterRecord, displayPixels, 204, 248);
SELVAGE_ABI_CHECK(FilterRecord, handleProcs, 208, 256);
SELVAGE_ABI_CHECK(FilterRecord, supportsDummyChannels, 212, 264);
SELVAGE_ABI_CHECK(FilterRecord, filterCase, 216, 268);
SELVAGE_ABI_CHECK(FilterRecord, premiereHook, 220, 272);
SELVAGE_ABI_CHECK(FilterRecord, advanceState, 224, 280);
SELVAGE_ABI_CHECK(FilterRecord, getPropertyObsolete, 232, 292);
SELVAGE_ABI_CHECK(FilterRecord, inputPadding, 238, 302);
SELVAGE_ABI_CHECK(FilterRecord, outputPadding, 240, 304);
SELVAGE_ABI_CHECK(FilterRecord, maskPadding, 242, 306);
SELVAGE_ABI_CHECK(FilterRecord, inputRate, 248, 312);
SELVAGE_ABI_CHECK(FilterRecord, colorServices, 256, 320);
SELVAGE_ABI_CHECK(FilterRecord, inLayerPlanes, 260, 328);
SELVAGE_ABI_CHECK(FilterRecord, inColumnBytes, 300, 368);
SELVAGE_ABI_CHECK(FilterRecord, imageServicesProcs, 316, 384);
SELVAGE_ABI_CHECK(FilterRecord, propertyProcs, 320, 392);
SELVAGE_ABI_CHECK(FilterRecord, inTileHeight, 324, 400);
SELVAGE_ABI_CHECK(FilterRecord, maskTileOrigin, 352, 428);
SELVAGE_ABI_CHECK(FilterRecord, descriptorParameters, 356, 432);
SELVAGE_ABI_CHECK(FilterRecord, errorString, 360, 440);
SELVAGE_ABI_CHECK(FilterRecord, channelPortProcs, 364, 448);
SELVAGE_ABI_CHECK(FilterRecord, documentInfo, 368, 456);
SELVAGE_ABI_CHECK(FilterRecord, sSPBasic, 372, 464);
SELVAGE_ABI_CHECK(FilterRecord, plugInRef, 376, 472);
SELVAGE_ABI_CHECK(FilterRecord, depth, 380, 480);
SELVAGE_ABI_CHECK(FilterRecord, iCCprofileData, 384, 484);
SELVAGE_ABI_CHECK(FilterRecord, canUseICCProfiles, 392, 496);
SELVAGE_ABI_CHECK(FilterRecord, hasImageScrap, 396, 500);
SELVAGE_ABI_CHECK(FilterRecord, bigDocumentData, 400, 504);
SELVAGE_ABI_CHECK(FilterRecord, input3DScene, 404, 512);
SELVAGE_ABI_CHECK(FilterRecord, createNewLayer, 412, 528);
SELVAGE_ABI_CHECK(FilterRecord, iCCWorkingProfileData, 416, 532);
SELVAGE_ABI_CHECK(FilterRecord, bufferSpace64, 424, 544);
SELVAGE_ABI_CHECK(FilterRecord, maxSpace64, 432, 552);
SELVAGE_ABI_CHECK(FilterRecord, reserved, 440, 560);
static_assert(sizeof(FilterRecord) == (sizeof(void*) == 8 ? 608 : 488));

SELVAGE_ABI_CHECK(BigDocumentStruct, imageSize32, 4, 4);
SELVAGE_ABI_CHECK(BigDocumentStruct, filterRect32, 12, 12);
SELVAGE_ABI_CHECK(BigDocumentStruct, floatCoord32, 76, 76);
SELVAGE_ABI_CHECK(BigDocumentStruct, wholeSize32, 84, 84);
static_assert(sizeof(BigDocumentStruct) == 92);

SELVAGE_ABI_CHECK(ReadImageDocumentDesc, imageMode, 8, 8);
SELVAGE_ABI_CHECK(ReadImageDocumentDesc, bounds, 16, 16);
SELVAGE_ABI_CHECK(ReadImageDocumentDesc, redLUT, 40, 40);
SELVAGE_ABI_CHECK(ReadImageDocumentDesc, targetCompositeChannels, 808, 808);
SELVAGE_ABI_CHECK(ReadImageDocumentDesc, targetTransparency, 812, 816);
SELVAGE_ABI_CHECK(ReadImageDocumentDesc, targetLayerMask, 816, 824);
SELVAGE_ABI_CHECK(ReadImageDocumentDesc, alphaChannels, 828, 848);
SELVAGE_ABI_CHECK(ReadImageDocumentDesc, selection, 832, 856);
SELVAGE_ABI_CHECK(ReadImageDocumentDesc, fileSpec, 836, 864);
SELVAGE_ABI_CHECK(ReadImageDocumentDesc, layersDescriptor, 840, 872);
SELVAGE_ABI_CHECK(ReadImageDocumentDesc, documentType, 844, 880);
SELVAGE_ABI_CHECK(ReadImageDocumentDesc, next, 848, 888);
SELVAGE_ABI_CHECK(ReadImageDocumentDesc, iCCprofileData, 852, 896);
SELVAGE_ABI_CHECK(ReadImageDocumentDesc, compositeChannelCount, 860, 908);
SELVAGE_ABI_CHECK(ReadImageDocumentDesc, targetSmartFilterMask, 872, 920);
SELVAGE_ABI_CHECK(ReadImageDocumentDesc, fileSpecX, 880, 936);
// fileSpecX, the last field, ends at 884 or 944, which is already aligned, so neither size has
// tail padding.
static_assert(sizeof(ReadImageDocumentDesc) == (sizeof(void*) == 8 ? 944 : 884));

// The two version ints fill 8 bytes, so next is at 8 even where pointers need 8-byte alignment.
SELVAGE_ABI_CHECK(ReadChannelDesc, next, 8, 8);
SELVAGE_ABI_CHECK(ReadChannelDesc, port, 12, 16);
SELVAGE_ABI_CHECK(ReadChannelDesc, bounds, 16, 24);
SELVAGE_ABI_CHECK(ReadChannelDesc, depth, 32, 40);
SELVAGE_ABI_CHECK(ReadChannelDesc, tileSize, 36, 44);
SELVAGE_ABI_CHECK(ReadChannelDesc, tileOrigin, 44, 52);
SELVAGE_ABI_CHECK(ReadChannelDesc, target, 52, 60);
SELVAGE_ABI_CHECK(ReadChannelDesc, shown, 53, 61);
SELVAGE_ABI_CHECK(ReadChannelDesc, channelType, 54, 62);
SELVAGE_ABI_CHECK(ReadChannelDesc, contextInfo, 56, 64);
SELVAGE_ABI_CHECK(ReadChannelDesc, name, 60, 72);
SELVAGE_ABI_CHECK(ReadChannelDesc, writePort, 64, 80);
SELVAGE_ABI_CHECK(ReadChannelDesc, alphaID, 68, 88);
SELVAGE_ABI_CHECK(ReadChannelDesc, unicodeName, 72, 96);
SELVAGE_ABI_CHECK(ReadChannelDesc, isEnabled, 76, 104);
SELVAGE_ABI_CHECK(ReadChannelDesc, limitBounds, 80, 108);
// limitBounds ends at 96 on 32-bit. On 64-bit, 108 + 16 = 124 rounds up to 128 for pointer
// alignment.
static_assert(sizeof(ReadChannelDesc) == (sizeof(void*) == 8 ? 128 : 96));

SELVAGE_ABI_CHECK(WriteChannelDesc, port, 12, 16);
SELVAGE_ABI_CHECK(WriteChannelDesc, bounds, 16, 24);
SELVAGE_ABI_CHECK(WriteChannelDesc, tileOrigin, 44, 52);
SELVAGE_ABI_CHECK(WriteChannelDesc, channelType, 52, 60);
SELVAGE_ABI_CHECK(WriteChannelDesc, contextInfo, 56, 64);
SELVAGE_ABI_CHECK(WriteChannelDesc, name, 60, 72);
SELVAGE_ABI_CHECK(WriteChannelDesc, unicodeName, 64, 80);
// unicodeName ends the record: 64 + 4 = 68, or 80 + 8 = 88.
static_assert(sizeof(WriteChannelDesc) == (sizeof(void*) == 8 ? 88 : 68));

SELVAGE_ABI_CHECK(ReadLayerDesc, compositeChannelsList, 12, 16);
SELVAGE_ABI_CHECK(ReadLayerDesc, transparency, 16, 24);
SELVAGE_ABI_CHECK(ReadLayerDesc, layerMask, 20, 32);
SELVAGE_ABI_CHECK(ReadLayerDesc, sheetID, 24, 40);
SELVAGE_ABI_CHECK(ReadLayerDesc, name, 28, 48);
SELVAGE_ABI_CHECK(ReadLayerDesc, isPixelBased, 32, 56);
SELVAGE_ABI_CHECK(ReadLayerDesc, unicodeName, 36, 64);
SELVAGE_ABI_CHECK(ReadLayerDesc, isVisible, 40, 72);
SELVAGE_ABI_CHECK(ReadLayerDesc, opacity, 44, 76);
SELVAGE_ABI_CHECK(ReadLayerDesc, blendMode, 48, 80);
SELVAGE_ABI_CHECK(ReadLayerDesc, vectorMask, 52, 88);
SELVAGE_ABI_CHECK(ReadLayerDesc, smartFilterMask, 56, 96);
// smartFilterMask ends the record: 56 + 4 = 60, or 96 + 8 = 104.
static_assert(sizeof(ReadLayerDesc) == (sizeof(void*) == 8 ? 104 : 60));

SELVAGE_ABI_CHECK(PixelMemoryDesc, rowBits, 4, 8);
SELVAGE_ABI_CHECK(PixelMemoryDesc, depth, 16, 20);
static_assert(sizeof(PixelMemoryDesc) == (sizeof(void*) == 8 ? 24 : 20));
static_assert(sizeof(PSScaling) == 32);
// Version and count fill 4 bytes. With three pointers that makes 16 on 32-bit, and 8 + 24 = 32 on
// 64-bit after padding.
static_assert(sizeof(ChannelPortProcs) == (sizeof(void*) == 8 ? 32 : 16));
static_assert(sizeof(SPBasicSuite) == (sizeof(void*) == 8 ? 56 : 28));
// Twenty-two pointers and nothing else, so the suite is 88 or 176 bytes.
static_assert(sizeof(PSChannelPortsSuite3) == 22 * sizeof(void*));
SELVAGE_ABI_CHECK(PSChannelPortsSuite3, ReadPixelsFromLevel, 36, 72);
SELVAGE_ABI_CHECK(PSChannelPortsSuite3, New, 52, 104);
SELVAGE_ABI_CHECK(PSChannelPortsSuite3, Dispose, 56, 112);

// The int16 version and count fill 4 bytes; on 64-bit the first procedure is padded to 8.
SELVAGE_ABI_CHECK(BufferProcs, allocateProc, 4, 8);
// spaceProc64 is the eighth procedure: 8 + 7 × 8 = 64, or 4 + 7 × 4 = 32.
SELVAGE_ABI_CHECK(BufferProcs, spaceProc64, 32, 64);
SELVAGE_ABI_CHECK(HandleProcs, newProc, 4, 8);
SELVAGE_ABI_CHECK(HandleProcs, disposeRegularHandleProc, 32, 64);
// setPropertyProc directly follows getPropertyProc: 8 + 8 on 64-bit, or 4 + 4 on 32-bit.
SELVAGE_ABI_CHECK(PropertyProcs, setPropertyProc, 8, 16);

SELVAGE_ABI_CHECK(ColorServicesInfo, reservedSourceSpaceInfo, 12, 16);
SELVAGE_ABI_CHECK(ColorServicesInfo, colorComponents, 20, 32);
SELVAGE_ABI_CHECK(ColorServicesInfo, reserved, 28, 40);
SELVAGE_ABI_CHECK(ColorServicesInfo, selectorParameter, 32, 48);
static_assert(sizeof(ColorServicesInfo) == (sizeof(void*) == 8 ? 56 : 36));

SELVAGE_ABI_CHECK(PSPixelMap, baseAddr, 36, 40);
SELVAGE_ABI_CHECK(PSPixelMap, mat, 40, 48);
// maskPhaseRow comes after the two mask pointers: 40 + 8 = 48, or 48 + 16 = 64.
SELVAGE_ABI_CHECK(PSPixelMap, maskPhaseRow, 48, 64);
SELVAGE_ABI_CHECK(PSPixelMap, pixelOverlays, 56, 72);
SELVAGE_ABI_CHECK(PSPixelMap, colorManagementOptions, 60, 80);
SELVAGE_ABI_CHECK(PSPixelMap, depth, 64, 84);
static_assert(sizeof(PSPixelMap) == (sizeof(void*) == 8 ? 88 : 68));
SELVAGE_ABI_CHECK(PSPixelMask, maskDescription, 16, 24);
static_assert(sizeof(PSPixelMask) == (sizeof(void*) == 8 ? 32 : 20));
SELVAGE_ABI_CHECK(PSPixelOverlay, r, 16, 24);
SELVAGE_ABI_CHECK(PSPixelOverlay, overlayAlgorithm, 20, 28);
static_assert(sizeof(PSPixelOverlay) == (sizeof(void*) == 8 ? 32 : 24));

// hostSig is at 12 on 32-bit, after serialNumber and two pointers. On 64-bit it is at 4 + 4 of
// padding + 16 = 24.
SELVAGE_ABI_CHECK(PISelectionParams, hostSig, 12, 24);
SELVAGE_ABI_CHECK(PISelectionParams, bufferProcs, 20, 40);
SELVAGE_ABI_CHECK(PISelectionParams, displayPixels, 32, 64);
SELVAGE_ABI_CHECK(PISelectionParams, propertyProcs, 48, 96);
SELVAGE_ABI_CHECK(PISelectionParams, channelPortProcs, 52, 104);
SELVAGE_ABI_CHECK(PISelectionParams, monitor, 64, 128);
// monitor's 40 bytes run from 64 to 104 or from 128 to 168, where platformData begins.
SELVAGE_ABI_CHECK(PISelectionParams, platformData, 104, 168);
SELVAGE_ABI_CHECK(PISelectionParams, reserved, 108, 176);
SELVAGE_ABI_CHECK(PISelectionParams, documentInfo, 112, 184);
SELVAGE_ABI_CHECK(PISelectionParams, newSelection, 116, 192);
SELVAGE_ABI_CHECK(PISelectionParams, newPath, 120, 200);
SELVAGE_ABI_CHECK(PISelectionParams, treatment, 124, 208);
SELVAGE_ABI_CHECK(PISelectionParams, supportedTreatments, 128, 212);
SELVAGE_ABI_CHECK(PISelectionParams, sSPBasic, 132, 216);
SELVAGE_ABI_CHECK(PISelectionParams, plugInRef, 136, 224);
SELVAGE_ABI_CHECK(PISelectionParams, reservedBlock, 140, 232);
// reservedBlock, 248 bytes from 140 or 232, ends the block at 388 or 480.
static_assert(sizeof(PISelectionParams) == (sizeof(void*) == 8 ? 480 : 388));

// Three pointers and 244 reserved bytes make 12 + 244 = 256 on 32-bit. On 64-bit, 24 + 244 = 268
// rounds up to 272 for pointer alignment.
static_assert(sizeof(AboutRecord) == (sizeof(void*) == 8 ? 272 : 256));

#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#undef SELVAGE_ABI_CHECK
