#include "sound/play_cue.h"

#include "sound/cue_player.h"

#include <QDir>
#include <QFile>

#include <array>

namespace {

// Functions rather than global QStrings: the sound state may be asked for before this file's
// globals are made (a test's own globals, say), and a literal is there from the start.
#ifdef Q_OS_WIN
// Drive-relative: the leading backslash names the root of the current drive.
QString defaultRoot() { return QStringLiteral("\\"); }
QString soundFolder() { return QStringLiteral("QuorvelSetup\\Quorvel教学软件\\"); }
#else
QString defaultRoot() { return QStringLiteral("/"); }
QString soundFolder() { return QStringLiteral("QuorvelSetup/Quorvel教学软件/"); }
#endif

// The test hook: a folder that holds the seven files in place of the fixed one, so that an
// end-to-end test of the real program can play tones of its own without touching the user's sounds.
constexpr char kTestFolderVariable[] = "QUORVEL_TEST_SOUND_DIR";

QString withSeparator(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QDir::separator();
    return folder;
}

QString startingFolder()
{
    const QString test = qEnvironmentVariable(kTestFolderVariable);
    return test.isEmpty() ? defaultRoot() + soundFolder() : withSeparator(test);
}

QString pathIn(const QString &folder, Cue cue)
{
    const std::string_view file = cueFileName(cue);
    return folder + QString::fromLatin1(file.data(), static_cast<qsizetype>(file.size()));
}

struct SoundState {
    CuePlayer *player = nullptr;
    QString folder = startingFolder(); // ends with a separator
    std::array<std::string, kAllCues.size()> encoded; // indexed by Cue
    std::function<void()> beforeBlocking;

    SoundState() { encodePaths(); }
    void encodePaths()
    {
        for (Cue cue : kAllCues)
            encoded[static_cast<std::size_t>(cue)] = QFile::encodeName(pathIn(folder, cue)).toStdString();
    }
};

SoundState &state()
{
    static SoundState s;
    return s;
}

} // namespace

namespace sound {

void setPlayer(CuePlayer *player) { state().player = player; }
CuePlayer *player() { return state().player; }

void setSoundRoot(const QString &root)
{
    state().folder = withSeparator(root) + soundFolder();
    state().encodePaths();
}


QString cuePath(Cue cue) { return pathIn(state().folder, cue); }

const std::string &encodedCuePath(Cue cue) { return state().encoded[static_cast<std::size_t>(cue)]; }

void setBeforeBlocking(std::function<void()> hook) { state().beforeBlocking = std::move(hook); }

} // namespace sound

void playCue(Cue cue, PlayMode mode)
{
    SoundState &s = state();
    if (!s.player)
        return;
    if (mode != PlayMode::Async && s.beforeBlocking)
        s.beforeBlocking();
    s.player->play(s.encoded[static_cast<std::size_t>(cue)], mode);
}
