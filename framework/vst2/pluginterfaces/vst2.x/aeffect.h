// The VST 2.4 plug-in interface as Vantrel Labs builds against it: the core part (the effect
// object, its entry points and the basic opcodes). aeffectx.h adds the extended part.
//
// Written for this project from the interface's public description: every name carries the
// value hosts and plug-ins in the field use, and the structures have the layout they expect
// (checked at the end of aeffectx.h). JUCE includes both files inside its own namespace, so
// neither includes anything else.

#ifndef VANTRELLABS_VST2_AEFFECT_H
#define VANTRELLABS_VST2_AEFFECT_H

#if defined (_WIN32)
 #define VSTCALLBACK __cdecl
 #pragma pack (push, 8)
#else
 #define VSTCALLBACK
#endif

#define kVstVersion 2400
#define CCONST(a, b, c, d) ((((int) (a)) << 24) | (((int) (b)) << 16) | (((int) (c)) << 8) | ((int) (d)))

typedef short VstInt16;
typedef int VstInt32;
typedef long long VstInt64;

// Pointer-sized on every platform: long long on Linux and Windows x64 alike (long is 32 bits on
// Windows), int on 32-bit targets.
#if defined (_WIN64) || (defined (__SIZEOF_POINTER__) && __SIZEOF_POINTER__ == 8)
typedef VstInt64 VstIntPtr;
#else
typedef VstInt32 VstIntPtr;
#endif

struct AEffect;

typedef VstIntPtr (VSTCALLBACK* audioMasterCallback) (AEffect* effect, VstInt32 opcode, VstInt32 index,
                                                      VstIntPtr value, void* ptr, float opt);
typedef VstIntPtr (VSTCALLBACK* AEffectDispatcherProc) (AEffect* effect, VstInt32 opcode, VstInt32 index,
                                                        VstIntPtr value, void* ptr, float opt);
typedef void (VSTCALLBACK* AEffectProcessProc) (AEffect* effect, float** inputs, float** outputs, VstInt32 sampleFrames);
typedef void (VSTCALLBACK* AEffectProcessDoubleProc) (AEffect* effect, double** inputs, double** outputs, VstInt32 sampleFrames);
typedef void (VSTCALLBACK* AEffectSetParameterProc) (AEffect* effect, VstInt32 index, float parameter);
typedef float (VSTCALLBACK* AEffectGetParameterProc) (AEffect* effect, VstInt32 index);

#define kEffectMagic CCONST ('V', 's', 't', 'P')

struct AEffect
{
    VstInt32 magic;                               // kEffectMagic
    AEffectDispatcherProc dispatcher;
    AEffectProcessProc process;                   // accumulating; unused since 2.4
    AEffectSetParameterProc setParameter;
    AEffectGetParameterProc getParameter;
    VstInt32 numPrograms;
    VstInt32 numParams;
    VstInt32 numInputs;
    VstInt32 numOutputs;
    VstInt32 flags;                               // VstAEffectFlags
    VstIntPtr resvd1;
    VstIntPtr resvd2;
    VstInt32 initialDelay;                        // latency in samples
    VstInt32 realQualities;
    VstInt32 offQualities;
    float ioRatio;
    void* object;                                 // the plug-in's own object
    void* user;                                   // the host's
    VstInt32 uniqueID;
    VstInt32 version;
    AEffectProcessProc processReplacing;
    AEffectProcessDoubleProc processDoubleReplacing;
    char future[56];
};

enum VstAEffectFlags
{
    effFlagsHasEditor          = 1 << 0,
    effFlagsHasClip            = 1 << 1,
    effFlagsHasVu              = 1 << 2,
    effFlagsCanMono            = 1 << 3,
    effFlagsCanReplacing       = 1 << 4,
    effFlagsProgramChunks      = 1 << 5,
    effFlagsIsSynth            = 1 << 8,
    effFlagsNoSoundInStop      = 1 << 9,
    effFlagsExtIsAsync         = 1 << 10,
    effFlagsExtHasBuffer       = 1 << 11,
    effFlagsCanDoubleReplacing = 1 << 12
};

// Host to plug-in, through AEffect::dispatcher (0 to 24; the extended ones are in aeffectx.h).
enum AEffectOpcodes
{
    effOpen            = 0,
    effClose           = 1,
    effSetProgram      = 2,
    effGetProgram      = 3,
    effSetProgramName  = 4,
    effGetProgramName  = 5,
    effGetParamLabel   = 6,
    effGetParamDisplay = 7,
    effGetParamName    = 8,
    effGetVu           = 9,
    effSetSampleRate   = 10,
    effSetBlockSize    = 11,
    effMainsChanged    = 12,
    effEditGetRect     = 13,
    effEditOpen        = 14,
    effEditClose       = 15,
    effEditDraw        = 16,
    effEditMouse       = 17,
    effEditKey         = 18,
    effEditIdle        = 19,
    effEditTop         = 20,
    effEditSleep       = 21,
    effIdentify        = 22,
    effGetChunk        = 23,
    effSetChunk        = 24,
    effNumOpcodes
};

// Plug-in to host, through audioMasterCallback (0 to 5; the extended ones are in aeffectx.h).
enum AudioMasterOpcodes
{
    audioMasterAutomate     = 0,
    audioMasterVersion      = 1,
    audioMasterCurrentId    = 2,
    audioMasterIdle         = 3,
    audioMasterPinConnected = 4
};

enum VstStringConstants
{
    kVstMaxProgNameLen   = 24,
    kVstMaxParamStrLen   = 8,
    kVstMaxVendorStrLen  = 64,
    kVstMaxProductStrLen = 64,
    kVstMaxEffectNameLen = 32
};

#if defined (_WIN32)
 #pragma pack (pop)
#endif

#endif
