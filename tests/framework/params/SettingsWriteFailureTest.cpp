// Preset and setting writes into a settings folder that cannot take them: a read-only folder, a
// full one (a file size limit) and a settings path taken by a folder. Each operation must say that
// it failed, leave the file as it was, and leave this instance's list showing what the file holds.
// Every case runs in a child process: the size limit and the user it runs as stay there. While
// an operation runs, working or failing, the host may automate: its value must stand.

#include "PresetTestSupport.h"

#include "framework/params/ParamHub.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <functional>
#include <random>
#include <thread>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace presettest;

namespace
{

using Result = ParamHub::PresetFileResult;

/** What a child found wrong, as text: the child's own gtest results never reach the parent. */
struct Findings
{
    std::string text;

    void check (bool ok, const std::string& what)
    {
        if (! ok)
            text += what + "\n";
    }
};

/** Runs body in a child process and returns what it found wrong (or that it died). */
std::string runInChild (const std::function<void (Findings&)>& body)
{
    int fds[2];

    if (::pipe (fds) != 0)
        return "no pipe";

    const auto pid = ::fork();

    if (pid == 0)
    {
        ::close (fds[0]);
        Findings findings;
        body (findings);
        const auto& text = findings.text;
        size_t written = 0;

        while (written < text.size())
        {
            const auto n = ::write (fds[1], text.data() + written, text.size() - written);

            if (n <= 0)
                break;

            written += (size_t) n;
        }

        ::_exit (0);
    }

    ::close (fds[1]);
    std::string text;
    char buffer[512];

    for (ssize_t n; (n = ::read (fds[0], buffer, sizeof (buffer))) > 0;)
        text.append (buffer, (size_t) n);

    ::close (fds[0]);
    int status = 0;
    ::waitpid (pid, &status, 0);

    if (! WIFEXITED (status) || WEXITSTATUS (status) != 0)
        text += "the child process died\n";

    return text;
}

enum class Fault { readOnlyFolder, readOnlyFile, unreadableFile, fullDisk, folderInPlace };

constexpr LiveValues keptValues  {  4.5, 200.0, 1.0, 0.0, 0.8, 70.0 };
constexpr LiveValues liveValues  { -7.5,  33.0, 3.0, 1.0, 0.1, 25.0 };
constexpr LiveValues savedDefault { 1.0, 50.0, 2.0, 0.0, 0.6, 40.0 };

class SettingsWriteFailure : public PrivateHomeTest
{
protected:
    /** The folder as the cases find it: a saved default and one user preset, "Kept". */
    void prepareFolder()
    {
        ParamHub hub (makeManager().release(), configName);
        setLive (hub.getParamManager(), savedDefault);
        ASSERT_EQ (hub.saveAsDefaultPreset(), Result::done);
        setLive (hub.getParamManager(), keptValues);
        ASSERT_EQ (hub.storePreset (firstUser, "Kept"), Result::done);
        ASSERT_TRUE (hub.setConfigValue ("section", "key", "old"));
    }

    /** Root reads and writes whatever the permissions say: the child goes on as an ordinary
        user, the owner of the test's folders. */
    bool becomeOrdinaryUser (Findings& findings)
    {
        if (::geteuid() != 0)
            return true;

        for (const auto& f : home.findChildFiles (juce::File::findFilesAndDirectories, true))
            (void) ::chown (f.getFullPathName().toRawUTF8(), 65534, 65534);

        (void) ::chown (home.getFullPathName().toRawUTF8(), 65534, 65534);
        const bool become = ::setgid (65534) == 0 && ::setuid (65534) == 0;
        findings.check (become, "could not become an ordinary user");
        return become;
    }

    /** Applies the fault in the child; false (with a finding) when it cannot be shown here. */
    bool applyFault (Fault fault, Findings& findings)
    {
        const auto folder = configFolder().getFullPathName();
        const auto path = configFile().getFullPathName();

        switch (fault)
        {
            case Fault::readOnlyFolder:
            {
                if (! becomeOrdinaryUser (findings))
                    return false;

                ::chmod (folder.toRawUTF8(), 0555);
                const auto probe = configFolder().getChildFile ("probe");
                findings.check (! probe.create().wasOk(), "the read-only folder still takes new files");
                return ! probe.exists();
            }

            case Fault::readOnlyFile:
            case Fault::unreadableFile:
            {
                if (! becomeOrdinaryUser (findings))
                    return false;

                const bool readOnly = fault == Fault::readOnlyFile;
                ::chmod (path.toRawUTF8(), readOnly ? 0444 : 0);
                const bool shown = ::access (path.toRawUTF8(), readOnly ? W_OK : R_OK) != 0;
                findings.check (shown, readOnly ? "the read-only file is writable" : "the unreadable file is readable");
                return shown;
            }

            case Fault::fullDisk:
            {
                // No file written from here on may grow beyond a few bytes.
                ::signal (SIGXFSZ, SIG_IGN);
                const rlimit limit { 16, 16 };
                findings.check (::setrlimit (RLIMIT_FSIZE, &limit) == 0, "no file size limit");
                return true;
            }

            case Fault::folderInPlace:
            {
                const auto file = configFile();
                const bool moved = file.moveFileTo (file.getSiblingFile ("moved away"));
                const bool made = file.createDirectory().wasOk() && file.getChildFile ("inside").replaceWithText ("x");
                findings.check (moved && made && file.isDirectory(), "the settings path is no folder");
                return moved && made;
            }
        }

        return false;
    }

    /** The settings file's bytes; where a folder took its path, those of the file moved away
        (and the folder must still hold what it held). */
    juce::MemoryBlock settingsBytes() const
    {
        juce::MemoryBlock bytes;
        const bool folderInPlace = configFile().isDirectory();
        const auto file = folderInPlace ? configFile().getSiblingFile ("moved away") : configFile();
        file.loadFileAsData (bytes);

        if (folderInPlace && configFile().getChildFile ("inside").loadFileAsString() != "x")
            bytes.append ("the folder's content changed", 28);

        return bytes;
    }

    /** In a fresh folder: an instance prepared as the user had it, then the fault, then act, in
        a child process. Whatever the child did, the file is as it was and no temporary file stays. */
    void runCase (Fault fault, const std::function<void (ParamHub&)>& prepare,
                  const std::function<void (ParamHub&, Findings&)>& act)
    {
        TearDown();
        SetUp();
        prepareFolder();

        if (HasFatalFailure())
            return;

        const auto before = settingsBytes();
        const auto found = runInChild ([&] (Findings& findings)
        {
            ParamHub hub (makeManager().release(), configName);
            prepare (hub);

            if (applyFault (fault, findings))
                act (hub, findings);
        });

        EXPECT_EQ (found, "");

        // The child may have left the folder or the file read-only: the parent needs them back.
        ::chmod (configFolder().getFullPathName().toRawUTF8(), 0755);
        ::chmod (configFile().getFullPathName().toRawUTF8(), 0644);
        EXPECT_TRUE (settingsBytes() == before) << "the settings file changed";

        for (const auto& f : configFolder().findChildFiles (juce::File::findFiles, false, "*_temp*"))
            ADD_FAILURE() << "a temporary file was left: " << f.getFileName();
    }
};

struct Operation
{
    const char* name;
    /** Sets the instance up as the user had it before the operation (the current preset, live values). */
    std::function<void (ParamHub&)> prepare;
    std::function<Result (ParamHub&)> act;
    /** What the instance shows afterwards. */
    std::function<void (ParamHub&, Findings&)> expect;
};

void selectKept (ParamHub& hub)
{
    hub.refreshUserPresets();
    hub.selectPreset (firstUser);
    setLive (hub.getParamManager(), liveValues);
}

void selectFactory (ParamHub& hub)
{
    hub.selectPreset (1);
    setLive (hub.getParamManager(), liveValues);
}

/** The user preset "Kept" is still listed, as the file holds it. */
void expectKeptListed (ParamHub& hub, Findings& f)
{
    const auto& slot = hub.getParamManager().getWorkingSlot (firstUser);
    f.check (slot.isInUse(), "the saved preset is no longer listed");
    f.check (slot.getName() == "Kept", "the list shows the name " + slot.getName().toStdString());
    f.check (slot.getValue (gain) == keptValues.gain, "the listed preset does not hold the file's values");
}

/** The saved default is still what this instance shows in slot 0. */
void expectDefaultListed (ParamHub& hub, Findings& f)
{
    const auto& slot = hub.getParamManager().getWorkingSlot (0);
    f.check (slot.isInUse(), "the saved default is no longer shown as saved");
    f.check (slot.getValue (gain) == savedDefault.gain, "slot 0 does not hold the saved default");
}

void expectLiveKept (ParamHub& hub, Findings& f)
{
    const auto& bank = hub.getParamManager();
    f.check (bank.getParam (gain)->getValue() == liveValues.gain && bank.getParam (knee)->getValue() == liveValues.knee,
             "the user's live values were lost");
}

const Operation operations[] = {
    { "new preset", selectFactory,
      [] (ParamHub& h) { return h.storePreset (firstUser + 1, "New"); },
      [] (ParamHub& h, Findings& f)
      {
          const auto& bank = h.getParamManager();
          f.check (! bank.getWorkingSlot (firstUser + 1).isInUse(), "the preset that was not written is listed as saved");
          f.check (bank.getCurrentPresetIndex() == 1, "the unsaved preset became the current one");
          expectLiveKept (h, f);
          expectKeptListed (h, f);
      } },
    { "overwrite", selectKept,
      [] (ParamHub& h) { return h.overwriteCurrentPreset ("Kept"); },
      [] (ParamHub& h, Findings& f)
      {
          expectKeptListed (h, f);
          expectLiveKept (h, f);
          f.check (h.getModifiedFlag(), "the preset is shown as saved with the live values");
      } },
    { "rename", selectKept,
      [] (ParamHub& h) { return h.overwriteCurrentPreset ("Renamed"); },
      [] (ParamHub& h, Findings& f)
      {
          expectKeptListed (h, f);
          expectLiveKept (h, f);
      } },
    { "delete", selectKept,
      [] (ParamHub& h) { return h.deleteCurrentUserPreset(); },
      [] (ParamHub& h, Findings& f)
      {
          expectKeptListed (h, f);
          f.check (h.getParamManager().getCurrentPresetIndex() == firstUser, "the preset is no longer the current one");
          expectLiveKept (h, f);
      } },
    { "set default", selectFactory,
      [] (ParamHub& h) { return h.saveAsDefaultPreset(); },
      [] (ParamHub& h, Findings& f)
      {
          expectDefaultListed (h, f);
          f.check (h.getParamManager().getCurrentPresetIndex() == 1, "the current preset changed");
          expectLiveKept (h, f);
      } },
    { "restore factory default", selectKept,
      [] (ParamHub& h) { return h.restoreFactoryDefault(); },
      [] (ParamHub& h, Findings& f)
      {
          expectDefaultListed (h, f);
          f.check (h.getParamManager().getCurrentPresetIndex() == firstUser, "the current preset changed");
          expectLiveKept (h, f);
      } },
};

const std::pair<Fault, const char*> faults[] = {
    { Fault::readOnlyFolder, "read-only folder" },
    { Fault::readOnlyFile, "read-only settings file" },
    { Fault::unreadableFile, "unreadable settings file" },
    { Fault::fullDisk, "full disk" },
    { Fault::folderInPlace, "settings path taken by a folder" },
};

} // namespace

TEST_F (SettingsWriteFailure, EveryPresetOperationReportsTheFailureAndTheListShowsWhatTheFileHolds)
{
    for (const auto& [fault, faultName] : faults)
    {
        for (const auto& op : operations)
        {
            SCOPED_TRACE (std::string (op.name) + ", " + faultName);
            runCase (fault, op.prepare, [&op] (ParamHub& hub, Findings& findings)
            {
                findings.check (op.act (hub) == Result::notWritten, "the operation did not report that nothing was written");
                op.expect (hub, findings);
            });
        }
    }
}

TEST_F (SettingsWriteFailure, ASettingThatCannotBeWrittenReportsTheFailure)
{
    const auto readSetting = [] (ParamHub& hub)
    {
        juce::String value;
        hub.getConfigValue ("section", "key", value);
    };

    for (const auto& [fault, faultName] : faults)
    {
        SCOPED_TRACE (faultName);
        runCase (fault, readSetting, [] (ParamHub& hub, Findings& findings)
        {
            findings.check (! hub.setConfigValue ("section", "key", "new"), "the setting was reported saved");
        });
    }
}

//==============================================================================
// Host automation while a preset operation runs: the host polls and sets the values, whatever the
// user does in the editor. An operation about the list must never change a live value, not even
// for a moment, nor take back one the host set meanwhile; only restoring the factory default and
// deleting a preset bring another preset's values, and only when the file took the change.

namespace
{

/** Host points land this long after the operation starts, at most: mostly inside it. */
constexpr int latestHostPointMicroseconds = 300;
constexpr int roundsPerCase = 60;

/** Gain as the host sets it (a normalised value a float holds exactly: 6 dB). */
constexpr float hostGainNormalised = 0.75f;
constexpr double hostGain = 6.0;

struct AutomatedOperation
{
    const Operation& operation;
    /** The gain the preset that takes over brings, for an operation that brings one; NaN otherwise. */
    double recalledGain;
};

const AutomatedOperation automatedOperations[] = {
    { operations[0], NAN },                      // new preset
    { operations[1], NAN },                      // overwrite
    { operations[2], NAN },                      // rename
    { operations[3], savedDefault.gain },        // delete: the saved default was current before "Kept"
    { operations[4], NAN },                      // set default
    { operations[5], defaultPreset.gain },       // restore factory default
};

/** What a reader saw of two parameters while the operation ran, every change of either. */
class Reader
{
public:
    explicit Reader (ParamHub& hubToRead) : hub (hubToRead)
    {
        thread = std::thread ([this]
        {
            while (! stop.load())
            {
                const double g = hub.getValue (gain), k = hub.getValue (knee);

                if (seen.empty() || g != seen.back().first || k != seen.back().second)
                    if (seen.size() < seen.capacity())
                        seen.emplace_back (g, k);
            }
        });
    }

    /** Stops reading; every (gain, knee) pair seen, in order. */
    const std::vector<std::pair<double, double>>& finish()
    {
        stop.store (true);
        thread.join();
        return seen;
    }

private:
    ParamHub& hub;
    std::atomic<bool> stop { false };
    std::vector<std::pair<double, double>> seen = [] { std::vector<std::pair<double, double>> v; v.reserve (4096); return v; }();
    std::thread thread;
};

/** One round: the operation, a reader beside it and one host point at a random moment near its
    start. What was wrong, if anything, goes to findings. */
void runAutomatedRound (ParamHub& hub, const AutomatedOperation& automated, bool writable, std::mt19937& random,
                        Findings& findings)
{
    const auto& op = automated.operation;
    op.prepare (hub);

    const auto delay = std::chrono::microseconds (random() % (latestHostPointMicroseconds + 1));
    std::atomic<bool> started { false };
    auto start = std::chrono::steady_clock::now();

    Reader reader (hub);
    std::thread host ([&]
    {
        while (! started.load())
            std::this_thread::yield();

        while (std::chrono::steady_clock::now() < start + delay)
            ;

        hub.setValueFromHost (gain, hostGainNormalised);
    });

    start = std::chrono::steady_clock::now();
    started.store (true);
    const auto result = op.act (hub);
    host.join();
    const auto& seen = reader.finish();

    const bool recalls = writable && ! std::isnan (automated.recalledGain);
    findings.check (result == (writable ? Result::done : Result::notWritten),
                    std::string (op.name) + ": the operation reported " + std::to_string ((int) result));

    // Every value a reader saw, somebody set: the user (the live values), the host, or the preset
    // the operation brought.
    for (const auto& [g, k] : seen)
    {
        const bool gainSet = g == liveValues.gain || g == hostGain || (recalls && g == automated.recalledGain);
        const bool kneeSet = k == liveValues.knee || recalls;

        if (! gainSet || ! kneeSet)
        {
            findings.check (false, std::string (op.name) + ": a reader saw gain " + std::to_string (g) + " and knee "
                                       + std::to_string (k) + ", which nobody set");
            break;
        }
    }

    // The host's point stands, unless the preset the operation brought came after it.
    const double finalGain = hub.getValue (gain);
    findings.check (finalGain == hostGain || (recalls && finalGain == automated.recalledGain),
                    std::string (op.name) + ": the host's gain was lost (" + std::to_string (finalGain) + ")");
}

} // namespace

TEST_F (SettingsWriteFailure, HostAutomationDuringEveryPresetOperationStands)
{
    std::mt19937 random (7);

    // In a folder that takes the writes: each round from the prepared folder again.
    for (const auto& automated : automatedOperations)
    {
        SCOPED_TRACE (std::string (automated.operation.name) + ", writable folder");
        Findings findings;

        for (int round = 0; round < roundsPerCase && findings.text.empty(); ++round)
        {
            TearDown();
            SetUp();
            prepareFolder();
            ParamHub hub (makeManager().release(), configName);
            runAutomatedRound (hub, automated, true, random, findings);
        }

        EXPECT_EQ (findings.text, "");
    }

    // In folders that refuse them: the operation changes nothing, round after round.
    for (const auto fault : { Fault::fullDisk, Fault::folderInPlace })
    {
        for (const auto& automated : automatedOperations)
        {
            SCOPED_TRACE (std::string (automated.operation.name) + (fault == Fault::fullDisk ? ", full disk" : ", folder in place"));
            runCase (fault, automated.operation.prepare, [&] (ParamHub& hub, Findings& findings)
            {
                for (int round = 0; round < roundsPerCase && findings.text.empty(); ++round)
                    runAutomatedRound (hub, automated, false, random, findings);
            });
        }
    }
}
