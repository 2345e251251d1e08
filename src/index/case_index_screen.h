#pragma once

#include "base/screen.h"
#include "sound/music_loop.h"

// Form30, the classification chart that leads to every case and to the quiz.
class CaseIndexScreen : public Screen {
    Q_OBJECT
public:
    explicit CaseIndexScreen(Navigator &navigator);

    MusicLoop &musicLoop() { return m_music; }

    // Label1 .. Label27: the case with that number. The music loop stops; the music plays on.
    void openCase(int caseNumber);
    // Label34: the quiz.
    void openQuiz();

protected:
    // Each arrival starts music A at once and switches the loop on.
    void formActivate() override;

private:
    MusicLoop m_music;
};
