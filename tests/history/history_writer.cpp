// A program that keeps quiz or practice answers in a history file, for the tests that need another
// process: killed part way, two at once, or under a folder that cannot be written or a disk that is
// full.
//   history_writer write FILE N [PAUSE_MS]   N answers, one "answered I" line after each (flushed);
//                                             then "problem KIND" for each problem told, and
//                                             "kept K" (the answers the session holds), "file 1|0"
//   history_writer practise FILE N [PAUSE_MS] N practice answers through the schedule of the cards
//                                             the file holds, each with its card; the same lines,
//                                             "kept K" counting practice answers
//   history_writer count FILE                 "answers N runs R practice P cards C" as the file
//                                             holds them (C: the answers the cards count)
#include "history/practice_schedule.h"
#include "quizbank/question_bank.h"
#include "store/history_store.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const std::string mode = argv[1];
    const QString file = QString::fromLocal8Bit(argv[2]);
    if (mode == "count") {
        HistoryStore store(file, HistoryStore::Mode::Export);
        if (!store.usable()) {
            std::printf("unusable %s\n", qPrintable(store.failure()));
            return 1;
        }
        int cardAnswers = 0;
        for (const PracticeCard &c : store.practiceCards())
            cardAnswers += c.answered;
        std::printf("answers %zu runs %zu practice %zu cards %d\n", store.allAnswers().size(), store.finishedRuns().size(),
                    store.practiceAnswers().size(), cardAnswers);
        return 0;
    }
    if ((mode != "write" && mode != "practise") || argc < 4)
        return 2;
    const int count = std::atoi(argv[3]);
    const int pauseMs = argc > 4 ? std::atoi(argv[4]) : 0;
    HistoryStore store(file);
    const auto tell = [](const StoreProblem &p) {
        const char *kind = p.kind == StoreProblem::Kind::BadFileSetAside ? "aside"
                           : p.kind == StoreProblem::Kind::NewerVersion  ? "newer"
                                                                         : "cannot-save";
        std::printf("problem %s\n", kind);
        std::fflush(stdout);
    };
    for (const StoreProblem &p : store.takeProblems())
        tell(p);
    store.setProblemHandler(tell);
    if (mode == "practise") {
        const Moment start = momentNow();
        PracticeSchedule schedule(store.practiceCards(), start, static_cast<std::uint64_t>(start.utcMs));
        const std::string session = randomUuid();
        for (int i = 1; i <= count; ++i) {
            const ecg::Rhythm shown = schedule.next();
            const bool right = i % 3 != 0;
            const ecg::Rhythm chosen = right ? shown : shown == ecg::Rhythm::AtrialFlutter ? ecg::Rhythm::AtrialFibrillation
                                                                                           : ecg::Rhythm::AtrialFlutter;
            const Moment now = momentNow();
            const PracticeCard card = schedule.answered(shown, right, now);
            store.practiceAnswered({randomUuid(), session, shown, chosen, static_cast<std::uint64_t>(i) << 40, i % 2 == 0,
                                    right, 900 + i, now},
                                   card);
            std::printf("answered %d\n", i);
            std::fflush(stdout);
            if (pauseMs > 0)
                QThread::msleep(static_cast<unsigned long>(pauseMs));
        }
        std::printf("kept %zu\nfile %d\n", store.practiceAnswers().size(), store.savesToFile() ? 1 : 0);
        return 0;
    }
    for (int i = 1; i <= count; ++i) {
        const int ordinal = (i - 1) % 25 + 1;
        const int question = (i - 1) % 50 + 1;
        store.quizAnswered({ordinal, question, 1, quizQuestion(question).right, 1000 + i});
        if (ordinal == 25)
            store.quizEnded(20, 25);
        std::printf("answered %d\n", i);
        std::fflush(stdout);
        if (pauseMs > 0)
            QThread::msleep(static_cast<unsigned long>(pauseMs));
    }
    std::printf("kept %zu\nfile %d\n", store.allAnswers().size(), store.savesToFile() ? 1 : 0);
    return 0;
}
