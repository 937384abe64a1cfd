// The VST 2.4 plug-in interface as Vantrel Labs builds against it: the extended part (events,
// time information, pins and speakers, parameter properties and the 2.x opcodes), followed by
// checks of the structures' layout on 64-bit targets.

#ifndef VANTRELLABS_VST2_AEFFECTX_H
#define VANTRELLABS_VST2_AEFFECTX_H

#include "aeffect.h"

#if defined (_WIN32)
 #pragma pack (push, 8)
#endif

// Sizes of the fixed char arrays in the structures below. Changing one changes those structures'
// sizes and trips the layout checks at the end: VstPinProperties is 64 + 4 + 4 + 8 + 48 = 128
// bytes only with these values.
enum Vst2StringConstants
{
    kVstMaxNameLen       = 64,
    kVstMaxLabelLen      = 64,
    kVstMaxShortLabelLen = 8,
    kVstMaxCategLabelLen = 24,
    kVstMaxFileNameLen   = 100
};

//==============================================================================
// Events (MIDI and system exclusive) passed with effProcessEvents and audioMasterProcessEvents.

enum VstEventTypes
{
    // The value of VstEvent::type, which tells a reader which structure the event really is:
    // kVstMidiType for VstMidiEvent and kVstSysExType for VstMidiSysexEvent, as their type fields
    // state.
    kVstMidiType      = 1,
    kVstAudioType     = 2,
    kVstVideoType     = 3,
    kVstParameterType = 4,
    kVstTriggerType   = 5,
    kVstSysExType     = 6
};

enum VstMidiEventFlags
{
    // A bit in VstMidiEvent::flags. The enum holds a single mask, so test it with &, not ==.
    kVstMidiEventIsRealtime = 1 << 0
};

// Common header of every event. Four int32 fields plus 16 bytes of data make 32 bytes, the same
// size as VstMidiEvent, so a pointer read as VstEvent is recast by its type. Following its field
// comment, a VstMidiEvent's byteSize is 32 - 8 = 24.
struct VstEvent
{
    VstInt32 type;
    VstInt32 byteSize;                            // size of the event after these two fields
    VstInt32 deltaFrames;
    VstInt32 flags;
    char data[16];
};

// Declared with two pointers, but numEvents may be larger; the block is allocated longer. On
// 64-bit targets the pointers start at offset 16, so five events need 16 + 5 × 8 = 56 bytes, not
// sizeof (VstEvents) = 32.
struct VstEvents
{
    VstInt32 numEvents;
    VstIntPtr reserved;
    VstEvent* events[2];                          // as many as numEvents, allocated past the end
};

// Same size as VstEvent (32 bytes): six int32 fields fill offsets 0 to 23, midiData takes 24 to
// 27, then four single chars reach 32.
struct VstMidiEvent
{
    VstInt32 type;                                // kVstMidiType
    VstInt32 byteSize;
    VstInt32 deltaFrames;
    VstInt32 flags;                               // VstMidiEventFlags
    VstInt32 noteLength;
    VstInt32 noteOffset;
    char midiData[4];                             // status and two data bytes, the fourth is zero
    char detune;
    char noteOffVelocity;
    char reserved1;
    char reserved2;
};

// Larger than VstEvent (48 bytes on 64-bit targets), so it must only be read through a VstEvent
// pointer after its type is checked. The dump itself lives behind sysexDump, not inside the
// structure.
struct VstMidiSysexEvent
{
    VstInt32 type;                                // kVstSysExType
    VstInt32 byteSize;
    VstInt32 deltaFrames;
    VstInt32 flags;
    VstInt32 dumpBytes;
    VstIntPtr resvd1;
    char* sysexDump;
    VstIntPtr resvd2;
};

//==============================================================================
// The host's transport, answered to audioMasterGetTime.

enum VstTimeInfoFlags
{
    // Bits 4 and 5 are unassigned, so these are independent masks to be tested with &, not a
    // range.
    kVstTransportChanged     = 1 << 0,
    kVstTransportPlaying     = 1 << 1,
    kVstTransportCycleActive = 1 << 2,
    kVstTransportRecording   = 1 << 3,
    kVstAutomationWriting    = 1 << 6,
    kVstAutomationReading    = 1 << 7,
    kVstNanosValid           = 1 << 8,
    kVstPpqPosValid          = 1 << 9,
    kVstTempoValid           = 1 << 10,
    kVstBarsValid            = 1 << 11,
    kVstCyclePosValid        = 1 << 12,
    kVstTimeSigValid         = 1 << 13,
    kVstSmpteValid           = 1 << 14,
    kVstClockValid           = 1 << 15
};

// Values 8 and 9 are unassigned, so these are not dense indices from 0 to 13; a table indexed by
// them needs 14 entries with two holes.
enum VstSmpteFrameRate
{
    kVstSmpte24fps    = 0,
    kVstSmpte25fps    = 1,
    kVstSmpte2997fps  = 2,
    kVstSmpte30fps    = 3,
    kVstSmpte2997dfps = 4,
    kVstSmpte30dfps   = 5,
    kVstSmpteFilm16mm = 6,
    kVstSmpteFilm35mm = 7,
    kVstSmpte239fps   = 10,
    kVstSmpte249fps   = 11,
    kVstSmpte599fps   = 12,
    kVstSmpte60fps    = 13
};

// Eight doubles take offsets 0 to 63; the six int32 fields follow at 64 to 87, so the structure
// has no padding and no gap between the two groups.
struct VstTimeInfo
{
    double samplePos;
    double sampleRate;
    double nanoSeconds;
    double ppqPos;
    double tempo;
    double barStartPos;
    double cycleStartPos;
    double cycleEndPos;
    VstInt32 timeSigNumerator;
    VstInt32 timeSigDenominator;
    VstInt32 smpteOffset;
    VstInt32 smpteFrameRate;                      // VstSmpteFrameRate
    VstInt32 samplesToNextClock;
    VstInt32 flags;                               // VstTimeInfoFlags
};

//==============================================================================
// Opcodes of the 2.x interface, continuing AEffectOpcodes and AudioMasterOpcodes.

enum AEffectXOpcodes
{
    // Chained off effSetChunk, so every following value depends on its position: inserting or
    // removing an enumerator shifts all later opcodes, and the trailing numbers would no longer
    // match.
    effProcessEvents = effSetChunk + 1,           // 25
    effCanBeAutomated,                            // 26
    effString2Parameter,                          // 27
    effGetNumProgramCategories,                   // 28
    effGetProgramNameIndexed,                     // 29
    effCopyProgram,                               // 30
    effConnectInput,                              // 31
    effConnectOutput,                             // 32
    effGetInputProperties,                        // 33
    effGetOutputProperties,                       // 34
    effGetPlugCategory,                           // 35
    effGetCurrentPosition,                        // 36
    effGetDestinationBuffer,                      // 37
    effOfflineNotify,                             // 38
    effOfflinePrepare,                            // 39
    effOfflineRun,                                // 40
    effProcessVarIo,                              // 41
    effSetSpeakerArrangement,                     // 42
    effSetBlockSizeAndSampleRate,                 // 43
    effSetBypass,                                 // 44
    effGetEffectName,                             // 45
    effGetErrorText,                              // 46
    effGetVendorString,                           // 47
    effGetProductString,                          // 48
    effGetVendorVersion,                          // 49
    effVendorSpecific,                            // 50
    effCanDo,                                     // 51
    effGetTailSize,                               // 52
    effIdle,                                      // 53
    effGetIcon,                                   // 54
    effSetViewPosition,                           // 55
    effGetParameterProperties,                    // 56
    effKeysRequired,                              // 57
    effGetVstVersion,                             // 58
    effEditKeyDown,                               // 59
    effEditKeyUp,                                 // 60
    effSetEditKnobMode,                           // 61
    effGetMidiProgramName,                        // 62
    effGetCurrentMidiProgram,                     // 63
    effGetMidiProgramCategory,                    // 64
    effHasMidiProgramsChanged,                    // 65
    effGetMidiKeyName,                            // 66
    effBeginSetProgram,                           // 67
    effEndSetProgram,                             // 68
    effGetSpeakerArrangement,                     // 69
    effShellGetNextPlugin,                        // 70
    effStartProcess,                              // 71
    effStopProcess,                               // 72
    effSetTotalSampleToProcess,                   // 73
    effSetPanLaw,                                 // 74
    effBeginLoadBank,                             // 75
    effBeginLoadProgram,                          // 76
    effSetProcessPrecision,                       // 77
    effGetNumMidiInputChannels,                   // 78
    effGetNumMidiOutputChannels                   // 79
};

enum AudioMasterOpcodesX
{
    // The + 2 skips 5, which neither this enum nor AudioMasterOpcodes assigns; every later value
    // follows by position as with AEffectXOpcodes.
    audioMasterWantMidi = audioMasterPinConnected + 2, // 6
    audioMasterGetTime,                           // 7
    audioMasterProcessEvents,                     // 8
    audioMasterSetTime,                           // 9
    audioMasterTempoAt,                           // 10
    audioMasterGetNumAutomatableParameters,       // 11
    audioMasterGetParameterQuantization,          // 12
    audioMasterIOChanged,                         // 13
    audioMasterNeedIdle,                          // 14
    audioMasterSizeWindow,                        // 15
    audioMasterGetSampleRate,                     // 16
    audioMasterGetBlockSize,                      // 17
    audioMasterGetInputLatency,                   // 18
    audioMasterGetOutputLatency,                  // 19
    audioMasterGetPreviousPlug,                   // 20
    audioMasterGetNextPlug,                       // 21
    audioMasterWillReplaceOrAccumulate,           // 22
    audioMasterGetCurrentProcessLevel,            // 23
    audioMasterGetAutomationState,                // 24
    audioMasterOfflineStart,                      // 25
    audioMasterOfflineRead,                       // 26
    audioMasterOfflineWrite,                      // 27
    audioMasterOfflineGetCurrentPass,             // 28
    audioMasterOfflineGetCurrentMetaPass,         // 29
    audioMasterSetOutputSampleRate,               // 30
    audioMasterGetOutputSpeakerArrangement,       // 31
    audioMasterGetVendorString,                   // 32
    audioMasterGetProductString,                  // 33
    audioMasterGetVendorVersion,                  // 34
    audioMasterVendorSpecific,                    // 35
    audioMasterSetIcon,                           // 36
    audioMasterCanDo,                             // 37
    audioMasterGetLanguage,                       // 38
    audioMasterOpenWindow,                        // 39
    audioMasterCloseWindow,                       // 40
    audioMasterGetDirectory,                      // 41
    audioMasterUpdateDisplay,                     // 42
    audioMasterBeginEdit,                         // 43
    audioMasterEndEdit,                           // 44
    audioMasterOpenFileSelector,                  // 45
    audioMasterCloseFileSelector,                 // 46
    audioMasterEditFile,                          // 47
    audioMasterGetChunkFile,                      // 48
    audioMasterGetInputSpeakerArrangement         // 49
};

enum VstProcessPrecision
{
    // Two values only, 0 and 1, so any other number is outside the enum.
    kVstProcessPrecision32 = 0,
    kVstProcessPrecision64 = 1
};

enum VstProcessLevels
{
    // Ordered levels from 0 to 4; 0 is the value for an unknown level.
    kVstProcessLevelUnknown  = 0,
    kVstProcessLevelUser     = 1,
    kVstProcessLevelRealtime = 2,
    kVstProcessLevelPrefetch = 3,
    kVstProcessLevelOffline  = 4
};

enum VstAutomationStates
{
    // 0 stands apart from the four real states, which run from 1 to 4.
    kVstAutomationUnsupported = 0,
    kVstAutomationOff         = 1,
    kVstAutomationRead        = 2,
    kVstAutomationWrite       = 3,
    kVstAutomationReadWrite   = 4
};

enum VstPlugCategory
{
    // kPlugCategMaxCount is one past the last category, so categories run 0 to 11 and 12 can size
    // a table of them.
    kPlugCategUnknown        = 0,
    kPlugCategEffect         = 1,
    kPlugCategSynth          = 2,
    kPlugCategAnalysis       = 3,
    kPlugCategMastering      = 4,
    kPlugCategSpacializer    = 5,
    kPlugCategRoomFx         = 6,
    kPlugSurroundFx          = 7,
    kPlugCategRestoration    = 8,
    kPlugCategOfflineProcess = 9,
    kPlugCategShell          = 10,
    kPlugCategGenerator      = 11,
    kPlugCategMaxCount       = 12
};

//==============================================================================
// The editor's rectangle, answered to effEditGetRect.

struct ERect
{
    // Four 16-bit fields, 8 bytes in all, so each coordinate must fit in -32768 to 32767.
    VstInt16 top;
    VstInt16 left;
    VstInt16 bottom;
    VstInt16 right;
};

//==============================================================================
// Parameter properties, answered to effGetParameterProperties.

enum VstParameterFlags
{
    // Bit masks to be ORed into VstParameterProperties::flags: integer min/max with an integer
    // step is 2 | 8 = 10.
    kVstParameterIsSwitch                = 1 << 0,
    kVstParameterUsesIntegerMinMax       = 1 << 1,
    kVstParameterUsesFloatStep           = 1 << 2,
    kVstParameterUsesIntStep             = 1 << 3,
    kVstParameterSupportsDisplayIndex    = 1 << 4,
    kVstParameterSupportsDisplayCategory = 1 << 5,
    kVstParameterCanRamp                 = 1 << 6
};

// Fixed size, 152 bytes, filled in place by whoever answers; every char array has the length of
// its constant, so text longer than that must be cut.
struct VstParameterProperties
{
    float stepFloat;
    float smallStepFloat;
    float largeStepFloat;
    char label[kVstMaxLabelLen];
    VstInt32 flags;                               // VstParameterFlags
    VstInt32 minInteger;
    VstInt32 maxInteger;
    VstInt32 stepInteger;
    VstInt32 largeStepInteger;
    char shortLabel[kVstMaxShortLabelLen];
    VstInt16 displayIndex;
    VstInt16 category;                            // 1-based, 0 for none
    VstInt16 numParametersInCategory;
    VstInt16 reserved;
    char categoryLabel[kVstMaxCategLabelLen];
    char future[16];
};

//==============================================================================
// Input and output pins, answered to effGetInputProperties and effGetOutputProperties.

enum VstPinPropertiesFlags
{
    // Bit masks for VstPinProperties::flags; a stereo mono-pair pin that is active and stereo
    // carries 1 | 2 = 3.
    kVstPinIsActive   = 1 << 0,
    kVstPinIsStereo   = 1 << 1,                   // set on the first pin of a stereo pair
    kVstPinUseSpeaker = 1 << 2                    // arrangementType holds a VstSpeakerArrangementType
};

// Fixed 128-byte structure; label and shortLabel hold at most 64 and 8 chars including any
// terminator.
struct VstPinProperties
{
    char label[kVstMaxLabelLen];
    VstInt32 flags;                               // VstPinPropertiesFlags
    VstInt32 arrangementType;
    char shortLabel[kVstMaxShortLabelLen];
    char future[48];
};

//==============================================================================
// Speakers and speaker arrangements (effSetSpeakerArrangement, effGetSpeakerArrangement).

enum VstSpeakerType
{
    // The undefined speaker is the largest int32, far outside the 0 to 19 range of the others, so
    // a range check does not catch it by accident.
    kSpeakerUndefined = 0x7fffffff,
    kSpeakerM         = 0,
    kSpeakerL         = 1,
    kSpeakerR         = 2,
    kSpeakerC         = 3,
    kSpeakerLfe       = 4,
    kSpeakerLs        = 5,
    kSpeakerRs        = 6,
    kSpeakerLc        = 7,
    kSpeakerRc        = 8,
    kSpeakerS         = 9,
    // Shares value 9 with kSpeakerS, so a switch over this enum can have a case for only one of
    // the two names.
    kSpeakerCs        = kSpeakerS,
    kSpeakerSl        = 10,
    kSpeakerSr        = 11,
    kSpeakerTm        = 12,
    kSpeakerTfl       = 13,
    kSpeakerTfc       = 14,
    kSpeakerTfr       = 15,
    kSpeakerTrl       = 16,
    kSpeakerTrc       = 17,
    kSpeakerTrr       = 18,
    kSpeakerLfe2      = 19
};

enum VstSpeakerArrangementType
{
    // The two special arrangements are negative, so kNumSpeakerArr = 29 counts only 0 to 28; a
    // table indexed by type must reject -2 and -1 first.
    kSpeakerArrUserDefined     = -2,
    kSpeakerArrEmpty           = -1,
    kSpeakerArrMono            = 0,
    kSpeakerArrStereo          = 1,
    kSpeakerArrStereoSurround  = 2,
    kSpeakerArrStereoCenter    = 3,
    kSpeakerArrStereoSide      = 4,
    kSpeakerArrStereoCLfe      = 5,
    kSpeakerArr30Cine          = 6,
    kSpeakerArr30Music         = 7,
    kSpeakerArr31Cine          = 8,
    kSpeakerArr31Music         = 9,
    kSpeakerArr40Cine          = 10,
    kSpeakerArr40Music         = 11,
    kSpeakerArr41Cine          = 12,
    kSpeakerArr41Music         = 13,
    kSpeakerArr50              = 14,
    kSpeakerArr51              = 15,
    kSpeakerArr60Cine          = 16,
    kSpeakerArr60Music         = 17,
    kSpeakerArr61Cine          = 18,
    kSpeakerArr61Music         = 19,
    kSpeakerArr70Cine          = 20,
    kSpeakerArr70Music         = 21,
    kSpeakerArr71Cine          = 22,
    kSpeakerArr71Music         = 23,
    kSpeakerArr80Cine          = 24,
    kSpeakerArr80Music         = 25,
    kSpeakerArr81Cine          = 26,
    kSpeakerArr81Music         = 27,
    kSpeakerArr102             = 28,
    kNumSpeakerArr             = 29
};

// 112 bytes; name holds up to 64 chars and type takes a VstSpeakerType value.
struct VstSpeakerProperties
{
    float azimuth;
    float elevation;
    float radius;
    float reserved;
    char name[kVstMaxNameLen];
    VstInt32 type;                                // VstSpeakerType
    char future[28];
};

// Eight speakers, as hosts and plug-ins allocate it; larger arrangements are allocated past the end.
struct VstSpeakerArrangement
{
    // Sized for eight speakers: 8 + 8 × 112 = 904 bytes. A larger arrangement needs 8 + n × 112,
    // so ten channels take 1128 bytes, and numChannels says how many entries are valid.
    VstInt32 type;                                // VstSpeakerArrangementType
    VstInt32 numChannels;
    VstSpeakerProperties speakers[8];
};

#if defined (_WIN32)
 #pragma pack (pop)
#endif

//==============================================================================
// The layout every host and plug-in expects on 64-bit targets (Linux LP64 and Windows LLP64 alike).

#if defined (__cplusplus) && (defined (_WIN64) || (defined (__SIZEOF_POINTER__) && __SIZEOF_POINTER__ == 8))
 #if defined (__GNUC__) || defined (__clang__)
  #define VANTRELLABS_VST2_OFFSET(type, member) __builtin_offsetof (type, member)
 #else
  // The standard offsetof comes from <cstddef>; since this header includes only aeffect.h, it must
  // already be available where the header is included.
  #define VANTRELLABS_VST2_OFFSET(type, member) offsetof (type, member)
 #endif

// Checked first, because every offset below assumes 2-, 4- and 8-byte integers.
static_assert (sizeof (VstInt16) == 2 && sizeof (VstInt32) == 4 && sizeof (VstInt64) == 8, "VST2 integer sizes");
// Confirms the pointer-size choice made in aeffect.h; on a 64-bit target VstIntPtr must be
// VstInt64.
static_assert (sizeof (VstIntPtr) == sizeof (void*), "VstIntPtr must be pointer-sized");

// Trace on 64-bit: magic 0 to 3, 4 bytes of padding, then four pointers from 8 to 39; numPrograms
// 40, numInputs and numOutputs follow, flags 56, padding to 64 for resvd1 and resvd2; initialDelay
// 80, realQualities 84, offQualities 88, ioRatio 92; object 96, user 104, uniqueID 112, version
// 116; the two process pointers 120 and 128; future 136 + 56 = 192.
static_assert (sizeof (AEffect) == 192, "AEffect layout");
// The 4-byte pad after magic is what pushes dispatcher to 8; removing it would break every later
// offset.
static_assert (VANTRELLABS_VST2_OFFSET (AEffect, dispatcher) == 8, "AEffect layout");
static_assert (VANTRELLABS_VST2_OFFSET (AEffect, numPrograms) == 40, "AEffect layout");
static_assert (VANTRELLABS_VST2_OFFSET (AEffect, flags) == 56, "AEffect layout");
// flags at 56 ends at 60, so 4 bytes of padding precede the pointer-sized resvd1.
static_assert (VANTRELLABS_VST2_OFFSET (AEffect, resvd1) == 64, "AEffect layout");
static_assert (VANTRELLABS_VST2_OFFSET (AEffect, initialDelay) == 80, "AEffect layout");
static_assert (VANTRELLABS_VST2_OFFSET (AEffect, ioRatio) == 92, "AEffect layout");
// ioRatio ends at 96, already 8-aligned, so object needs no padding.
static_assert (VANTRELLABS_VST2_OFFSET (AEffect, object) == 96, "AEffect layout");
static_assert (VANTRELLABS_VST2_OFFSET (AEffect, uniqueID) == 112, "AEffect layout");
static_assert (VANTRELLABS_VST2_OFFSET (AEffect, processReplacing) == 120, "AEffect layout");
static_assert (VANTRELLABS_VST2_OFFSET (AEffect, processDoubleReplacing) == 128, "AEffect layout");
static_assert (VANTRELLABS_VST2_OFFSET (AEffect, future) == 136, "AEffect layout");

// Four int32 plus 16 data bytes, no padding.
static_assert (sizeof (VstEvent) == 32, "VstEvent layout");
// numEvents (4) and 4 bytes of padding put reserved at 8 and the pointers at 16; two pointers end
// at 32.
static_assert (sizeof (VstEvents) == 32 && VANTRELLABS_VST2_OFFSET (VstEvents, events) == 16, "VstEvents layout");
static_assert (sizeof (VstMidiEvent) == 32 && VANTRELLABS_VST2_OFFSET (VstMidiEvent, midiData) == 24, "VstMidiEvent layout");
// midiData covers 24 to 27 and detune 28, so noteOffVelocity sits at 29 with no padding between
// chars.
static_assert (VANTRELLABS_VST2_OFFSET (VstMidiEvent, noteOffVelocity) == 29, "VstMidiEvent layout");
static_assert (sizeof (VstMidiSysexEvent) == 48, "VstMidiSysexEvent layout");
// Five int32 fields end at 20; pointer alignment adds 4 bytes, placing resvd1 at 24.
static_assert (VANTRELLABS_VST2_OFFSET (VstMidiSysexEvent, resvd1) == 24, "VstMidiSysexEvent layout");
// resvd1 is 8 bytes, so sysexDump is at 32 and resvd2 at 40, ending at 48.
static_assert (VANTRELLABS_VST2_OFFSET (VstMidiSysexEvent, sysexDump) == 32, "VstMidiSysexEvent layout");

static_assert (sizeof (VstTimeInfo) == 88, "VstTimeInfo layout");
// Eight doubles end at 64, where the int32 group starts.
static_assert (VANTRELLABS_VST2_OFFSET (VstTimeInfo, timeSigNumerator) == 64, "VstTimeInfo layout");
// Six int32 fields from 64: flags is the last, at 64 + 5 × 4 = 84, ending at 88.
static_assert (VANTRELLABS_VST2_OFFSET (VstTimeInfo, flags) == 84, "VstTimeInfo layout");

// Four 16-bit fields with no padding.
static_assert (sizeof (ERect) == 8, "ERect layout");

static_assert (sizeof (VstParameterProperties) == 152, "VstParameterProperties layout");
// Three floats (12) and the 64-byte label put flags at 76.
static_assert (VANTRELLABS_VST2_OFFSET (VstParameterProperties, flags) == 76, "VstParameterProperties layout");
// Four more int32 after flags (80 to 95) place shortLabel at 96.
static_assert (VANTRELLABS_VST2_OFFSET (VstParameterProperties, shortLabel) == 96, "VstParameterProperties layout");
// shortLabel is 8 bytes, so displayIndex starts at 104; four int16 fields end at 112.
static_assert (VANTRELLABS_VST2_OFFSET (VstParameterProperties, displayIndex) == 104, "VstParameterProperties layout");
// categoryLabel at 112 runs 24 bytes to 136, and future adds 16 for 152.
static_assert (VANTRELLABS_VST2_OFFSET (VstParameterProperties, categoryLabel) == 112, "VstParameterProperties layout");

static_assert (sizeof (VstPinProperties) == 128, "VstPinProperties layout");
// The 64-byte label comes first, so flags is at 64 and arrangementType at 68.
static_assert (VANTRELLABS_VST2_OFFSET (VstPinProperties, flags) == 64, "VstPinProperties layout");
static_assert (VANTRELLABS_VST2_OFFSET (VstPinProperties, arrangementType) == 68, "VstPinProperties layout");
// shortLabel at 72 ends at 80; future adds 48 for 128.
static_assert (VANTRELLABS_VST2_OFFSET (VstPinProperties, shortLabel) == 72, "VstPinProperties layout");

static_assert (sizeof (VstSpeakerProperties) == 112, "VstSpeakerProperties layout");
// Four floats (16 bytes) precede name.
static_assert (VANTRELLABS_VST2_OFFSET (VstSpeakerProperties, name) == 16, "VstSpeakerProperties layout");
// name ends at 16 + 64 = 80; type follows, then future ends at 84 + 28 = 112.
static_assert (VANTRELLABS_VST2_OFFSET (VstSpeakerProperties, type) == 80, "VstSpeakerProperties layout");
// Two int32 fields plus eight 112-byte speakers; 112 is a multiple of 4, so the array adds no
// padding.
static_assert (sizeof (VstSpeakerArrangement) == 8 + 8 * 112, "VstSpeakerArrangement layout");
static_assert (VANTRELLABS_VST2_OFFSET (VstSpeakerArrangement, speakers) == 8, "VstSpeakerArrangement layout");

 #undef VANTRELLABS_VST2_OFFSET
#endif

#endif
