// The VST 2.4 numbers of the entries the build puts into its copy of the VST2-compatible headers
// (Vst2Headers.cmake), checked where the VST2 client is compiled: a copy that missed one, or a
// system header found before the copy, stops the build. Written out here rather than read from
// the build's table, so that the table is checked too. Some never show at run time (the plug-in
// never asks for a display update); for those this is the only check.

#include <pluginterfaces/vst2.x/aeffectx.h>

// Effect opcodes
static_assert (effSetBypass == 44);
static_assert (effGetTailSize == 52);
static_assert (effKeysRequired == 57);
static_assert (effGetNumMidiInputChannels == 78);
static_assert (effGetNumMidiOutputChannels == 79);

// Host opcodes
static_assert (audioMasterIOChanged == 13);
static_assert (audioMasterVendorSpecific == 35);
static_assert (audioMasterUpdateDisplay == 42);

// Pin flags
static_assert (kVstPinIsActive == 1);
static_assert (kVstPinIsStereo == 2);
static_assert (kVstPinUseSpeaker == 4);

// Speaker types
static_assert (kSpeakerC == 3);
static_assert (kSpeakerLfe == 4);
static_assert (kSpeakerLs == 5);
static_assert (kSpeakerRs == 6);
static_assert (kSpeakerLc == 7);
static_assert (kSpeakerRc == 8);
static_assert (kSpeakerS == 9);
static_assert (kSpeakerSl == 10);
static_assert (kSpeakerSr == 11);
static_assert (kSpeakerTm == 12);
static_assert (kSpeakerTfl == 13);
static_assert (kSpeakerTfc == 14);
static_assert (kSpeakerTfr == 15);
static_assert (kSpeakerTrl == 16);
static_assert (kSpeakerTrc == 17);
static_assert (kSpeakerTrr == 18);
static_assert (kSpeakerLfe2 == 19);
static_assert (kSpeakerUndefined == 0x7fffffff);

// Speaker arrangement types
static_assert (kSpeakerArrStereoSurround == 2);
static_assert (kSpeakerArrStereoCenter == 3);
static_assert (kSpeakerArrStereoSide == 4);
static_assert (kSpeakerArrStereoCLfe == 5);
static_assert (kSpeakerArr30Cine == 6);
static_assert (kSpeakerArr30Music == 7);
static_assert (kSpeakerArr31Cine == 8);
static_assert (kSpeakerArr31Music == 9);
static_assert (kSpeakerArr40Cine == 10);
static_assert (kSpeakerArr40Music == 11);
static_assert (kSpeakerArr41Cine == 12);
static_assert (kSpeakerArr41Music == 13);
static_assert (kSpeakerArr50 == 14);
static_assert (kSpeakerArr51 == 15);
static_assert (kSpeakerArr60Cine == 16);
static_assert (kSpeakerArr60Music == 17);
static_assert (kSpeakerArr61Cine == 18);
static_assert (kSpeakerArr61Music == 19);
static_assert (kSpeakerArr70Cine == 20);
static_assert (kSpeakerArr70Music == 21);
static_assert (kSpeakerArr71Cine == 22);
static_assert (kSpeakerArr71Music == 23);
static_assert (kSpeakerArr80Cine == 24);
static_assert (kSpeakerArr80Music == 25);
static_assert (kSpeakerArr81Cine == 26);
static_assert (kSpeakerArr81Music == 27);
