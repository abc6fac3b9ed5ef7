/*
 * Holds every user-visible string of the settings page as C++17 inline constexpr pointers to
 * string literals, so every file that includes this header shares one definition without a
 * separate source file. SettingsPageTexts gathers panel titles, button and toggle captions, meter
 * captions and the two correction messages. SettingsPageTooltips holds one hover text per control,
 * named after the control it describes. Nothing here is computed.
 */
#pragma once

// The texts of the settings page, verbatim: titles, button texts, messages and tooltips.
namespace SettingsPageTexts
{
    // detectionPanelTitle and settingsPanelTitle are the captions of the page's two titled panels.
    inline constexpr const char* detectionPanelTitle = "Clip Level Detection Settings";
    inline constexpr const char* settingsPanelTitle = "Vuvaduzeva Settings";
    inline constexpr const char* modeToggleText = "Vuvaduzeva";
    inline constexpr const char* limiterToggleText = "Limiter";
    // Three captions, one per look-ahead size in samples as the lookAhead tooltip describes; the
    // array length of 3 comes from the initializer alone.
    inline constexpr const char* lookAheadButtonTexts[] = { "1024", "2048", "4096" };
    inline constexpr const char* resetButtonText = "Reset Setting";
    inline constexpr const char* presetButtonText = "Vuvaduzeva Preset";
    inline constexpr const char* lookAheadLabelText = "Look-ahead";

    // Captions of the meter pairs: input, output, engine output (after the output gain, before
    // the limiter), and the title above them.
    inline constexpr const char* meterCaptionTexts[] = { "In", "Out", "Rep", "Level (dB)" };

    // Both messages state one rule from either side: the ClipAbove peak percentage must stay above
    // the NotClipBelow peak percentage, so the two thresholds never cross.
    inline constexpr const char* clipAboveCorrection =
        "ClipAbove Peak Percent shall greater than NotClipBelow Peak Percent!!";
    inline constexpr const char* notClipBelowCorrection =
        "NotClipBelow Peak Percent shall less than ClipAbove Peak Percent!";
}

// Tooltips, by control.
namespace SettingsPageTooltips
{
    // A threshold relative to the sample peak: with a peak of 0.8 and ClipAbove at 0.95, samples
    // above 0.8 x 0.95 = 0.76 count as clipped.
    inline constexpr const char* clipAbove =
        "Audio samples larger than (Sample Peak * ClipAbove) are treated as clipped samples. "
        "These samples will be reproduced by de-clipping processing.";
    // With the same peak of 0.8 and NotClipBelow at 0.9, samples under 0.72 stay untouched; the
    // samples from 0.72 to 0.76 form the band that the dynamicThreshold text describes.
    inline constexpr const char* notClipBelow =
        "Audio samples smaller than (Sample Peak * NotClipBelow) are treated as unclipped "
        "samples. De-clipping processing will not touch these samples.";
    // An absolute floor, unlike the two peak-relative thresholds above, so it holds whatever the
    // current peak is.
    inline constexpr const char* notClipAmp =
        "Audio samples smaller than NotClipAmp will never be considered clipped samples. The "
        "De-clipping processing will not touch these samples.";
    // A rate of 1 in 10,000 means that in a window of 10,000 samples the single largest one is
    // left out when the peak is taken.
    inline constexpr const char* peakDisRate =
        "The sample peak is the maximum value of an audio sample over a period of time. Given "
        "some anomalous samples, it is reasonable to discard some of the largest samples as "
        "sample peaks. Generally, a discard rate of 1 in 10,000 is reasonable.";
    inline constexpr const char* peakTime = "Length of time window to find the Sample Peak. ";
    // The text calls this threshold TransAmp and resetTime's span TransTime; in code they stand as
    // resetAmp and resetTime.
    inline constexpr const char* resetAmp =
        "For streaming audio, different audio clips usually use muted or low amplitude audio "
        "as transitions. Different audio clips may have significantly different clip levels. "
        "TransAmp is used as an amplitude threshold for detecting transition audio. Audio "
        "smaller than TransAmp may be transition audio.";
    // Both conditions hold together: the amplitude must stay below TransAmp for the whole
    // TransTime span before the following audio counts as a new clip.
    inline constexpr const char* resetTime =
        "The minimum time for transitions between different audio clips. If the amplitude of "
        "the streaming audio is always less than the TransAmp amplitude during the TransTime "
        "time, the detector treats the subsequent audio as a new audio clip.";
    inline constexpr const char* dynamicThreshold =
        "When using Dynamic threshold, Audio samples between (Sample Peak * ClipBelow) and "
        "(Sample Peak * ClipAbove) are considered possible clipped samples. For these samples, "
        "Vuvaduzeva finds a dynamic threshold to determine which samples have been clipped and "
        "reproduces them by de-clipping processing. When disable Dynamic threshold, all audio "
        "samples between (Sample Peak* ClipBelow) and (Sample Peak * ClipAbove) are treated as "
        "clipped samples and are reproduced by de-clipping processing. ";
    // -12 dB is an amplitude of about 0.25 of full scale, since 20 log10 (0.25) is about -12.04.
    inline constexpr const char* inputGain =
        "Input gain of the audio sample before de-clipping processing. Input audio samples "
        "with a relatively large headroom can make it difficult to detect the audio samples' "
        "clipping level. Please adjust input audio data to has a clipping level at least "
        "greater than -12 dB for better clip level detection.";
    inline constexpr const char* outputGain = "Output gain of the audio sample after de-clipping processing.";
    inline constexpr const char* speedVsQuality =
        "SpeedVsQuality is a balance parameter between de-clipping processing speed and "
        "de-clipping processing performance. High value has better performance, low value has "
        "better processing speed. In most cases, value 3 or 4 is good enough. ";
    inline constexpr const char* processors =
        "The number of CPU processors could be used for de-clipping processing. Using multiple "
        "processors can speed up de-clipping processing. A high value should be used for "
        "offline rendering, while a moderate value should be used for real-time rendering.";
    // This text and the limiter tooltip refer to each other: the toggle enables the limiter, and
    // this value sets its output peak.
    inline constexpr const char* limiterPeak =
        "Limiter Peak parameter to determine the peak value of output audio samples when "
        "limiter is enabled.";
    inline constexpr const char* lookAhead =
        "Look-ahead samples are used to better restore the original samples. More look-ahead "
        "samples result in better restoration performance, but require more computational "
        "power and latency.";
    inline constexpr const char* glitch = "Fix significant audio glitch or not.";
    inline constexpr const char* limiter =
        "A low distortion Limiter for final audio samples output. The peak value of the "
        "limiter is determined by the Limiter Peak parameter. Leave it enabled if there is no "
        "good reason to do so.";
    // By this text, bypass skips only the de-clipping, while both gains and the limiter keep
    // working.
    inline constexpr const char* mode =
        "Enable or Bypass de-clipping processing. When bypass de-clipping processing, input "
        "gain, output gain and Limiter can still work.";
    inline constexpr const char* reset = "Reset all settings to default. ";
    inline constexpr const char* differentClips = "Enables or disables detection of different audio clips.";
}
