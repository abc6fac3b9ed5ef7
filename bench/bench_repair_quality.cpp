// Repair quality: SDR improvement over the whole signal (dB) of the engine for every SpeedVsQuality
// step and look-ahead, beside ffmpeg's adeclip filter on the same clipped files, for hard clipping
// (symmetric and asymmetric) at a range of input SDRs over varied generated signals and speech.
//
// Every clipped file is written once; the engine and adeclip read the same file. Engine runs use
// one solving thread each and run side by side, as does adeclip (one filter thread per run), so
// the results do not depend on the machine's load. The limiter only delays (it would otherwise
// change the rebuilt peaks); the detector estimates the clip level itself.

#include "BenchmarkSignals.h"
#include "Clipping.h"
#include "CommandLine.h"
#include "EngineStream.h"
#include "ExternalTools.h"
#include "ParallelTasks.h"
#include "SignalMetrics.h"
#include "WavFile.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace
{
// Every benchmark signal is generated at this rate, and the table header prints it.
constexpr int sampleRate = 44100;
constexpr float storedCeiling = 0.95f; // the clipped files peak just below full scale

// A-SPADE, 8192-sample frames, from the 2021 survey of clipping-repair methods (input SDR -> dB).
const std::map<int, double> publishedAspade = { { 3, 13.9 }, { 5, 15.1 }, { 7, 16.0 }, { 10, 17.3 }, { 15, 19.4 }, { 20, 20.3 } };

// One clipped file. makeClippedPair fills clippedPath and reference in the parallel clipping pass.
// After that, the pass that runs each method only reads the case. The reference is the unclipped
// signal that deltaSdrDb measures against.
struct ClipCase
{
    // Index into the signals vector. caseName and the per-signal detail both use it.
    int signal;
    ClipShape shape;
    double inputSdr;
    std::string clippedPath;
    AudioSignal reference;
};

// One row of the tables: an engine setting or a peer.
struct Method
{
    // findMethod looks rows up by this text. An engine row built here and a label rebuilt later
    // with methodLabel must therefore format the same three numbers identically.
    std::string label;
    // True for engine rows. Peer rows use only label and peerOptions, and their other fields stay
    // zero.
    bool engine;
    int qualityStep;
    int frameLength;
    // Copied into settings.detector.notClipBelow. The label shows it as a percentage, so 0.99
    // becomes "ncb99".
    float notClipBelow;
    // Passed to runAdeclip. When it is not empty, it also names the output file with its first two
    // characters dropped, so "m=s" adds "_s".
    std::string peerOptions;
};

// ok stays false for an unreadable file, an engine failure, an adeclip timeout or a length
// mismatch. Such outcomes are left out of every mean.
struct Outcome
{
    bool ok = false;
    double deltaSdr = 0.0;
};

// Builds names such as "<signal>_<shape>_07". The input SDR is truncated to an integer, so 7 and
// 7.5 give the same name.
std::string caseName (const std::vector<NamedSignal>& signals, const ClipCase& c)
{
    char text[128];
    std::snprintf (text, sizeof (text), "%s_%s_%02d", signals[c.signal].name.c_str(), clipShapeName (c.shape),
                   static_cast<int> (c.inputSdr));
    return text;
}

// For example, step 3, frame 1024 and 0.5 give "engine q3 N1024 ncb50". The float is printed with
// %.0f after scaling by 100.
std::string methodLabel (int step, int frame, float notClipBelow)
{
    char text[64];
    std::snprintf (text, sizeof (text), "engine q%d N%d ncb%.0f", step, frame, notClipBelow * 100.0f);
    return text;
}

// Mean of the available outcomes of one method over the signals, for one shape and input SDR.
struct Mean
{
    // Sum of deltaSdr until meanOver divides it by count.
    double value = 0.0;
    // The number of finished outcomes. printCell treats 0 as timed out everywhere.
    int count = 0;
};

// row runs parallel to cases. The SDR is compared exactly, which works because both values come
// from the same inputSdrs list. With no finished outcome, value stays 0 and count 0.
Mean meanOver (const std::vector<ClipCase>& cases, const std::vector<Outcome>& row, ClipShape shape, double inputSdr)
{
    Mean mean;
    for (std::size_t i = 0; i < cases.size(); ++i)
        if (cases[i].shape == shape && cases[i].inputSdr == inputSdr && row[i].ok)
        {
            mean.value += row[i].deltaSdr;
            ++mean.count;
        }
    if (mean.count > 0)
        mean.value /= mean.count;
    return mean;
}

// Engine minus peer, both averaged over the signals on which the peer finished.
Mean pairedMargin (const std::vector<ClipCase>& cases, const std::vector<Outcome>& engine, const std::vector<Outcome>& peer,
                   ClipShape shape, double inputSdr)
{
    // Only cases that both methods finished are counted. That makes the mean difference equal to
    // the difference of the two means over the same files.
    Mean margin;
    for (std::size_t i = 0; i < cases.size(); ++i)
        if (cases[i].shape == shape && cases[i].inputSdr == inputSdr && engine[i].ok && peer[i].ok)
        {
            margin.value += engine[i].deltaSdr - peer[i].deltaSdr;
            ++margin.count;
        }
    if (margin.count > 0)
        margin.value /= margin.count;
    return margin;
}

// Seven characters per cell to line up under " %6.0f". No outcome prints "t/o". Some of the
// signals missing prints one decimal with "*". All signals present prints two decimals.
void printCell (const Mean& mean, int signalCount)
{
    if (mean.count == 0)
        std::printf ("    t/o");
    else if (mean.count < signalCount)
        std::printf (" %5.1f*", mean.value);
    else
        std::printf (" %6.2f", mean.value);
}
}

int main (int argc, char** argv)
{
    const CommandLine args (argc, argv);
    // Quick mode uses shorter signals, fewer steps and frames, and a 60 s adeclip timeout.
    const bool quick = args.flag ("quick");
    const double seconds = args.number ("seconds", quick ? 1.0 : 2.0);
    const std::vector<double> inputSdrs = args.numbers ("sdr", { 1, 3, 5, 7, 10, 15, 20 });
    const std::vector<double> steps = args.numbers ("steps", quick ? std::vector<double> { 0, 3, 6 } : std::vector<double> { 0, 1, 2, 3, 4, 5, 6 });
    const std::vector<double> frames = args.numbers ("frames", quick ? std::vector<double> { 1024, 4096 } : std::vector<double> { 1024, 2048, 4096 });
    // NotClipBelow: 0.5 is the plug-in's reset value, 0.99 its preset for a clip level at the maximum value.
    const std::vector<double> notClipBelows = args.numbers ("not-clip-below", { 0.5, 0.99 });
    const bool withPeer = ! args.flag ("no-adeclip");
    const double peerTimeout = args.number ("adeclip-timeout", quick ? 60.0 : 1800.0);
    // hardware_concurrency may return 0, hence the floor of 1.
    const int workers = static_cast<int> (args.number ("jobs", std::max (1u, std::thread::hardware_concurrency())));
    const std::string workDir = args.text ("work-dir", executableDirectory() + "/quality-files");
    // An unknown option stops the run with exit code 2 before any file is written.
    if (! args.unknownNames().empty())
    {
        std::fprintf (stderr, "bench_repair_quality: unknown option --%s\n"
                      "options: --quick --seconds S --sdr 1,3,.. --steps 0,..,6 --frames 1024,2048,4096\n"
                      "         --not-clip-below 0.5,0.99 --no-adeclip --adeclip-timeout S --jobs J --work-dir DIR\n",
                      args.unknownNames().front().c_str());
        return 2;
    }
    // The result is not checked. An existing directory is reused, and its files are overwritten.
    mkdir (workDir.c_str(), 0755);
    const auto benchStart = std::chrono::steady_clock::now();

    // makeBenchmarkSignals fills this text, and it is printed after the signal names.
    std::string note;
    const std::vector<NamedSignal> signals = makeBenchmarkSignals (seconds, sampleRate, workDir, note);
    const int signalCount = static_cast<int> (signals.size());

    // The clipped files.
    std::vector<ClipCase> cases;
    // Order is shape, then SDR, then signal. The per-signal detail walks cases in this order, so
    // its columns follow inputSdrs from left to right.
    for (ClipShape shape : { ClipShape::symmetric, ClipShape::asymmetric })
        for (double sdr : inputSdrs)
            for (int s = 0; s < signalCount; ++s)
                cases.push_back ({ s, shape, sdr, "", AudioSignal() });
    // Each task writes only its own cases[i], and the vector is not resized. The tasks therefore
    // share nothing they write.
    runTasksInParallel (static_cast<int> (cases.size()), workers, [&] (int i) {
        ClipCase& c = cases[i];
        ClippedPair pair = makeClippedPair (signals[c.signal].signal, c.inputSdr, c.shape, storedCeiling);
        c.clippedPath = workDir + "/" + caseName (signals, c) + "_clipped.wav";
        writeWavFloat32 (c.clippedPath, pair.clipped);
        // The clipped samples are not kept. The run pass reads the file back, so the engine and
        // adeclip start from the same stored data.
        c.reference = std::move (pair.reference);
    });

    // Rows are ordered by ncb, then frame, then step, and the tables print in this order.
    std::vector<Method> methods;
    for (double ncb : notClipBelows)
        for (double frame : frames)
            for (double step : steps)
                methods.push_back ({ methodLabel (static_cast<int> (step), static_cast<int> (frame), static_cast<float> (ncb)),
                                     true, static_cast<int> (step), static_cast<int> (frame), static_cast<float> (ncb), "" });
    // The two adeclip rows are added only when they are wanted and ffmpeg is found.
    const bool peerAvailable = withPeer && programAvailable ("ffmpeg");
    if (peerAvailable)
    {
        methods.push_back ({ "adeclip m=s", false, 0, 0, 0.0f, "m=s" });
        methods.push_back ({ "adeclip default", false, 0, 0, 0.0f, "" });
    }

    // Peer runs first (the long ones with the highest input SDR first), then the engine runs.
    struct Task { int method; int clipCase; };
    // One task per method and case pair.
    std::vector<Task> tasks;
    for (int m = 0; m < static_cast<int> (methods.size()); ++m)
        for (int i = 0; i < static_cast<int> (cases.size()); ++i)
            tasks.push_back ({ m, i });
    // Peer tasks come first, and among them higher input SDRs come first. A peer at 20 dB runs
    // before one at 1 dB, and both run before any engine task. stable_sort keeps the remaining
    // ties in method-then-case order.
    std::stable_sort (tasks.begin(), tasks.end(), [&] (const Task& a, const Task& b) {
        const bool peerA = ! methods[a.method].engine, peerB = ! methods[b.method].engine;
        if (peerA != peerB)
            return peerA;
        // Returns false for two engine tasks, so they keep their insertion order.
        return peerA && cases[a.clipCase].inputSdr > cases[b.clipCase].inputSdr;
    });

    // Allocated in full before the workers start. Each task writes only its own element.
    std::vector<std::vector<Outcome>> outcomes (methods.size(), std::vector<Outcome> (cases.size()));
    runTasksInParallel (static_cast<int> (tasks.size()), workers, [&] (int t) {
        const Method& method = methods[tasks[t].method];
        const ClipCase& c = cases[tasks[t].clipCase];
        AudioSignal clipped, repaired;
        std::string error;
        // A file that cannot be read leaves the outcome not ok.
        if (! readWav (c.clippedPath, clipped, error))
            return;
        Outcome& outcome = outcomes[tasks[t].method][tasks[t].clipCase];
        if (method.engine)
        {
            EngineRunSettings settings;
            settings.frameLength = method.frameLength;
            settings.qualityStep = method.qualityStep;
            // One solving thread per run. The parallelism comes from the workers running side by
            // side.
            settings.threadCount = 1;
            settings.detector.notClipBelow = method.notClipBelow;
            EngineRunResult run = repairWithEngine (clipped, settings);
            if (! run.ok)
                return;
            repaired = std::move (run.output);
        }
        else
        {
            // One output file per case and option variant, so concurrent adeclip runs never write
            // the same file.
            const std::string outPath = workDir + "/" + caseName (signals, c) + "_adeclip"
                                        + (method.peerOptions.empty() ? "" : "_" + method.peerOptions.substr (2)) + ".wav";
            double wall = 0.0;
            // One filter thread with the chosen timeout. A repaired file whose length differs from
            // the clipped one counts as failed, like a timeout.
            if (! runAdeclip (c.clippedPath, outPath, method.peerOptions, 1, peerTimeout, wall)
                || ! readWav (outPath, repaired, error) || repaired.length() != clipped.length())
                return;
        }
        // ok is set only here, after a repair has succeeded.
        outcome.ok = true;
        outcome.deltaSdr = deltaSdrDb (c.reference, clipped, repaired);
    });

    // Tables.
    std::printf ("Repair quality: SDR improvement (dB) over the whole signal, mean over %d signals of %.1f s at %d Hz\n",
                 signalCount, seconds, sampleRate);
    std::printf ("signals:");
    for (const auto& s : signals)
        std::printf (" %s", s.name.c_str());
    // The note, when present, follows the signal names after a semicolon.
    std::printf ("%s%s\n", note.empty() ? "" : "; ", note.c_str());
    std::printf ("engine rows: qN = SpeedVsQuality step, N = frame length (look-ahead), ncb = detector NotClipBelow %%\n");
    std::printf ("* = mean over the signals that finished; t/o = adeclip exceeded %.0f s on every file\n", peerTimeout);
    if (! peerAvailable)
        std::printf ("adeclip rows left out (%s)\n", withPeer ? "ffmpeg is not installed" : "--no-adeclip");

    // One table per shape: the SDR header, one row per method, then the published A-SPADE row.
    for (ClipShape shape : { ClipShape::symmetric, ClipShape::asymmetric })
    {
        std::printf ("\n%s hard clipping%s\n%-26s", shape == ClipShape::symmetric ? "symmetric" : "asymmetric",
                     shape == ClipShape::symmetric ? "" : " (negative level 0.7 x positive)", "input SDR (dB)");
        for (double sdr : inputSdrs)
            std::printf (" %6.0f", sdr);
        std::printf ("\n");
        for (std::size_t m = 0; m < methods.size(); ++m)
        {
            std::printf ("%-26s", methods[m].label.c_str());
            for (double sdr : inputSdrs)
                printCell (meanOver (cases, outcomes[m], shape, sdr), signalCount);
            std::printf ("\n");
        }
        std::printf ("%-26s", "A-SPADE published (8192)");
        for (double sdr : inputSdrs)
        {
            // The lookup uses the truncated SDR. The second test rejects fractional values, so 7.5
            // finds the entry for 7 but prints "-".
            const auto it = publishedAspade.find (static_cast<int> (sdr));
            if (it == publishedAspade.end() || sdr != it->first)
                std::printf ("      -");
            else
                std::printf (" %6.2f", it->second);
        }
        std::printf ("\n");
    }

    // Per-signal detail of the default setting, the best engine row and the peers.
    auto findMethod = [&] (const std::string& label) {
        // Returns the first row with this label, or -1. That happens for the adeclip rows when
        // ffmpeg is absent, and for default rows when step 3 or frame 1024 was not requested.
        for (std::size_t m = 0; m < methods.size(); ++m)
            if (methods[m].label == label)
                return static_cast<int> (m);
        return -1;
    };
    // The best engine row has the highest sum of deltaSdr over all cases. Each failed case adds
    // -100, so a row with failures ranks low. The strict > keeps the earlier row on a tie.
    int best = -1;
    double bestScore = -1e9;
    for (std::size_t m = 0; m < methods.size(); ++m)
    {
        if (! methods[m].engine)
            continue;
        double score = 0.0;
        for (std::size_t i = 0; i < cases.size(); ++i)
            score += outcomes[m][i].ok ? outcomes[m][i].deltaSdr : -100.0;
        if (score > bestScore)
        {
            bestScore = score;
            best = static_cast<int> (m);
        }
    }
    // Rows for the detail: step 3 and frame 1024 for each ncb, the best row if it is not among
    // them, then both adeclip rows. Entries of -1 are skipped when printing.
    std::vector<int> detailRows;
    for (double ncb : notClipBelows)
        detailRows.push_back (findMethod (methodLabel (3, 1024, static_cast<float> (ncb))));
    // With no engine rows, best stays -1, and the m < 0 check below skips it.
    if (std::find (detailRows.begin(), detailRows.end(), best) == detailRows.end())
        detailRows.push_back (best);
    detailRows.push_back (findMethod ("adeclip m=s"));
    detailRows.push_back (findMethod ("adeclip default"));
    std::printf ("\nPer signal (symmetric / asymmetric), input SDR across\n");
    for (int m : detailRows)
    {
        if (m < 0)
            continue;
        std::printf ("%s%s\n", methods[m].label.c_str(), m == best ? "  (best engine row)" : "");
        for (int s = 0; s < signalCount; ++s)
            for (ClipShape shape : { ClipShape::symmetric, ClipShape::asymmetric })
            {
                std::printf ("  %-8s %-4s              ", signals[s].name.c_str(), clipShapeName (shape));
                // For one signal and shape, cases are stored with the SDRs in inputSdrs order,
                // matching the header.
                for (std::size_t i = 0; i < cases.size(); ++i)
                    if (cases[i].signal == s && cases[i].shape == shape)
                        printCell (outcomes[m][i].ok ? Mean { outcomes[m][i].deltaSdr, 1 } : Mean {}, 1);
                std::printf ("\n");
            }
    }

    // Targets (reported, not enforced).
    std::printf ("\nTargets (symmetric and asymmetric means)\n");
    // Both adeclip rows are -1 when the peer did not run.
    const int peer = findMethod ("adeclip m=s");
    const int peerDefault = findMethod ("adeclip default");
    for (int m : detailRows)
    {
        if (m < 0 || ! methods[m].engine)
            continue;
        // Default means step 3 and frame 1024 at any ncb. Default rows are compared with adeclip,
        // and the other rows with the published A-SPADE figures.
        const bool isDefault = methods[m].qualityStep == 3 && methods[m].frameLength == 1024;
        for (ClipShape shape : { ClipShape::symmetric, ClipShape::asymmetric })
        {
            std::printf ("  %-24s %-4s", methods[m].label.c_str(), clipShapeName (shape));
            for (double sdr : inputSdrs)
            {
                // Skipped because the published table starts at 3 dB.
                if (sdr < 3)
                    continue;
                const Mean engine = meanOver (cases, outcomes[m], shape, sdr);
                // Both adeclip rows are added together, so when peer exists, peerDefault does too.
                if (isDefault && peer >= 0)
                {
                    // Margin over the better of the two adeclip variants, on the files it finished.
                    const Mean a = pairedMargin (cases, outcomes[m], outcomes[peer], shape, sdr);
                    const Mean b = pairedMargin (cases, outcomes[m], outcomes[peerDefault], shape, sdr);
                    // Keeps the smaller margin, meaning the stronger adeclip. For margins of +7.2
                    // and +6.5 it keeps +6.5. A variant with no finished file is ignored unless
                    // both have none.
                    const Mean& closer = (a.count > 0 && (b.count == 0 || a.value <= b.value)) ? a : b;
                    if (closer.count == 0)
                        std::printf ("  %2.0f:  t/o ", sdr);
                    else
                        std::printf ("  %2.0f:%+5.1f%s", sdr, closer.value, closer.value >= 6.0 ? " " : "!");
                }
                else if (! isDefault)
                {
                    const auto it = publishedAspade.find (static_cast<int> (sdr));
                    if (it != publishedAspade.end())
                        std::printf ("  %2.0f:%+5.1f%s", sdr, engine.value - it->second, engine.value - it->second >= -2.0 ? " " : "!");
                }
            }
            std::printf ("%s\n", isDefault ? "   (engine minus the better adeclip on the files it finished; goal >= +6)" : "   (minus A-SPADE; goal >= -2)");
        }
    }
    // Wall time since the start, including signal generation and writing the clipped files.
    std::printf ("\nfiles in %s; whole run %.0f s on %d workers\n", workDir.c_str(),
                 std::chrono::duration<double> (std::chrono::steady_clock::now() - benchStart).count(), workers);
    return 0;
}
