#include "sound/play_cue.h"

#include "sound/cue_player.h"

#include <QDir>
#include <QFile>

#include <array>

namespace {

#ifdef Q_OS_WIN
// Drive-relative: the leading backslash names the root of the current drive.
const QString kDefaultRoot = QStringLiteral("\\");
const QString kFolder = QStringLiteral("QuorvelSetup\\Quorvel教学软件\\");
#else
const QString kDefaultRoot = QStringLiteral("/");
const QString kFolder = QStringLiteral("QuorvelSetup/Quorvel教学软件/");
#endif

QString pathUnder(const QString &root, Cue cue)
{
    const std::string_view file = cueFileName(cue);
    return root + kFolder + QString::fromLatin1(file.data(), static_cast<qsizetype>(file.size()));
}

struct SoundState {
    CuePlayer *player = nullptr;
    QString root = kDefaultRoot;
    std::array<std::string, kAllCues.size()> encoded; // indexed by Cue
    std::function<void()> beforeBlocking;

    SoundState() { encodePaths(); }
    void encodePaths()
    {
        for (Cue cue : kAllCues)
            encoded[static_cast<std::size_t>(cue)] = QFile::encodeName(pathUnder(root, cue)).toStdString();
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
    QString r = root;
    if (!r.endsWith(QLatin1Char('/')) && !r.endsWith(QLatin1Char('\\')))
        r += QDir::separator();
    state().root = r;
    state().encodePaths();
}


QString cuePath(Cue cue) { return pathUnder(state().root, cue); }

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
