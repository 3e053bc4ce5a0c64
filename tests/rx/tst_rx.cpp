// Semantics of the reactive properties that models, operators and views rely on.
#include <QtTest>

#include <atomic>
#include <map>
#include <opencv2/core.hpp>
#include <thread>

#include "rx/Rx.h"

using Log = QStringList;
using Scenario = std::function<void(Log &)>;
// QTest::addColumn<Log> in semantics_data needs the column type known to the meta-type system, so
// the expected traces can travel as test data.
Q_DECLARE_METATYPE(Log)

namespace {

// Each delivered value is appended as "who:value", e.g. "A:5". The log is captured by reference,
// so it must outlive every delivery. The returned handle may be dropped, as several scenarios do.
rx::Subscription record(const rx::Observable<int> &o, Log &log, const QString &who)
{
    return o.subscribe([&log, who](const int &v) { log << QString("%1:%2").arg(who).arg(v); });
}

// Each scenario acts on fresh subjects and leaves its trace in the log.
const std::map<QString, Scenario> &scenarios()
{
    // Built once on first call. Each key must equal a row name in semantics_data, since
    // semantics() looks scenarios up by that name.
    static const std::map<QString, Scenario> table = {
        {"current value on subscribe",
         [](Log &log) {
             rx::BehaviorSubject<int> s(5);
             // A behavior subject hands its current value to a new subscriber inside subscribe
             // itself, so "A:5" is logged before "returned".
             record(s.observable(), log, "A");
             log << "returned";
         }},
        {"equal value republishes",
         [](Log &log) {
             rx::BehaviorSubject<int> s(5);
             record(s.observable(), log, "A");
             // No equality filter: both repeats of 5 are delivered, giving three "A:5" with the
             // one from subscribing.
             s.onNext(5);
             s.onNext(5);
         }},
        {"subscription order",
         [](Log &log) {
             rx::BehaviorSubject<int> s(1);
             record(s.observable(), log, "A");
             // Each subscriber gets the current value as it subscribes (A:1, then B:1); a later
             // publish reaches them in subscription order (A:2, B:2).
             record(s.observable(), log, "B");
             s.onNext(2);
         }},
        {"unsubscribe stops delivery",
         [](Log &log) {
             rx::BehaviorSubject<int> s(1);
             rx::Subscription a = record(s.observable(), log, "A");
             record(s.observable(), log, "B");
             a.unsubscribe();
             // A second unsubscribe must be harmless; afterwards only B receives 2.
             a.unsubscribe(); // idempotent
             s.onNext(2);
         }},
        {"dropped or overwritten handle keeps subscription",
         [](Log &log) {
             rx::BehaviorSubject<int> s(1);
             { rx::Subscription dropped = record(s.observable(), log, "A"); }
             rx::Subscription h = record(s.observable(), log, "B");
             // Neither letting a handle go out of scope nor overwriting it with an empty one ends
             // its subscription, so A and B both still receive 2.
             h = rx::Subscription();
             s.onNext(2);
         }},
        {"copied handle shares identity",
         [](Log &log) {
             rx::BehaviorSubject<int> s(1);
             rx::Subscription a = record(s.observable(), log, "A");
             rx::Subscription copy = a;
             // The copy refers to the same subscription: ending it ends `a`, logs "ended", and A
             // never sees 2.
             copy.unsubscribe();
             log << (a.isSubscribed() ? "still" : "ended");
             s.onNext(2);
         }},
        {"nested publish is depth first",
         [](Log &log) {
             rx::BehaviorSubject<int> x(0);
             rx::BehaviorSubject<int> y(0);
             // Each subscriber here ignores the 0 it gets on subscribing, so only the publish of 1
             // leaves a trace.
             y.observable().subscribe([&log](const int &v) {
                 if (v)
                     log << "Y-sub";
             });
             x.observable().subscribe([&](const int &v) {
                 if (!v)
                     return;
                 log << "A-begin";
                 // The nested publish runs all of y's subscribers before it returns, so "Y-sub"
                 // falls between A-begin and A-end, and B runs only after A has finished.
                 y.onNext(v);
                 log << "A-end";
             });
             x.observable().subscribe([&log](const int &v) {
                 if (v)
                     log << "B";
             });
             x.onNext(1);
         }},
        {"getter and setter inside a subscriber",
         [](Log &log) {
             rx::BehaviorSubject<int> s(0);
             s.observable().subscribe([&](const int &v) {
                 // getValue already reports the value being delivered. Republishing the same
                 // subject from inside its own subscriber nests a round: seen:1, then seen:2.
                 log << QString("seen:%1 get:%2").arg(v).arg(s.getValue());
                 if (v == 1)
                     s.onNext(2); // same subject, no deadlock
             });
             s.onNext(1);
         }},
        {"subscriber added during a round",
         [](Log &log) {
             rx::BehaviorSubject<int> s(0);
             bool added = false;
             s.observable().subscribe([&](const int &v) {
                 if (v == 1 && !added) {
                     added = true;
                     // A subscriber added mid-round gets only the value handed over on subscribing
                     // ("late:1"), not the round's own delivery as well.
                     record(s.observable(), log, "late");
                 }
             });
             s.onNext(1);
         }},
        {"subscriber removed during a round is skipped",
         [](Log &log) {
             rx::BehaviorSubject<int> s(0);
             rx::Subscription b;
             s.observable().subscribe([&](const int &v) {
                 if (v == 1)
                     b.unsubscribe();
             });
             // B gets 0 on subscribing. In the round for 1, the first subscriber ends B before B's
             // turn, so B is skipped and "B:1" never appears.
             b = record(s.observable(), log, "B");
             s.onNext(1);
         }},
        {"plain subject replays nothing",
         [](Log &log) {
             rx::Subject<int> s;
             // A plain subject keeps no value: 7 is lost, and A sees only 8.
             s.onNext(7);
             record(s.observable(), log, "A");
             log << "subscribed";
             s.onNext(8);
         }},
        {"unsubscribe after the subject is gone",
         [](Log &log) {
             auto *s = new rx::BehaviorSubject<int>(3);
             rx::Subscription a = record(s->observable(), log, "A");
             rx::Observable<int> o = s->observable();
             // The handle and the observable outlive the subject. Unsubscribing afterwards reports
             // "ended", and subscribing through the old observable yields an empty handle with no
             // delivery.
             delete s;
             a.unsubscribe();
             log << (a.isSubscribed() ? "subscribed" : "ended");
             rx::Subscription late = record(o, log, "late");
             log << (late.isSubscribed() ? "late subscribed" : "late empty");
         }},
        {"subject deleted during a round",
         [](Log &log) {
             auto *s = new rx::BehaviorSubject<int>(0);
             s->observable().subscribe([&](const int &v) {
                 if (v == 1) {
                     log << "deleting";
                     // Deleting the subject mid-round stops the round: "after" receives only its 0
                     // from subscribing and never 1, and the scenario still returns.
                     delete s;
                 }
             });
             record(s->observable(), log, "after");
             s->onNext(1);
             log << "survived";
         }},
        {"throwing subscriber does not abort the round",
         [](Log &log) {
             // The hook receives the exception's what() text. It is cleared at the end because it
             // captures this scenario's log, which later scenarios must not write to.
             rx::setErrorHook([&log](const std::string &what) { log << QString("hook:%1").arg(what.c_str()); });
             rx::BehaviorSubject<int> s(0);
             s.observable().subscribe([](const int &v) {
                 if (v == 1)
                     throw std::runtime_error("boom");
             });
             record(s.observable(), log, "B");
             // The first subscriber throws, the hook logs "hook:boom", and the round goes on to B,
             // giving B:0, hook:boom, B:1.
             s.onNext(1);
             rx::setErrorHook({});
         }},
        {"reset value is silent",
         [](Log &log) {
             rx::BehaviorSubject<int> s(0);
             // resetValue changes the stored value without publishing: A gets 4 on subscribing, is
             // never told of 5, yet getValue reports 5.
             s.resetValue(4);
             record(s.observable(), log, "A");
             s.resetValue(5);
             log << QString("get:%1").arg(s.getValue());
         }},
    };
    return table;
}

} // namespace

class TestRx : public QObject {
    Q_OBJECT
private slots:
    void semantics_data();
    void semantics();
    void subscriberCount();
    void matSharesPixelsThroughAChain();
    void concurrentReadsWhilePublishing();
};

void TestRx::semantics_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<Log>("expected");

    // The row name is both the data tag and the scenario key.
    auto row = [](const char *name, const Log &expected) { QTest::newRow(name) << QString(name) << expected; };
    row("current value on subscribe", {"A:5", "returned"});
    row("equal value republishes", {"A:5", "A:5", "A:5"});
    row("subscription order", {"A:1", "B:1", "A:2", "B:2"});
    row("unsubscribe stops delivery", {"A:1", "B:1", "B:2"});
    row("dropped or overwritten handle keeps subscription", {"A:1", "B:1", "A:2", "B:2"});
    row("copied handle shares identity", {"A:1", "ended"});
    row("nested publish is depth first", {"A-begin", "Y-sub", "A-end", "B"});
    row("getter and setter inside a subscriber", {"seen:0 get:0", "seen:1 get:1", "seen:2 get:2"});
    row("subscriber added during a round", {"late:1"});
    row("subscriber removed during a round is skipped", {"B:0"});
    row("plain subject replays nothing", {"subscribed", "A:8"});
    row("unsubscribe after the subject is gone", {"A:3", "ended", "late empty"});
    row("subject deleted during a round", {"after:0", "deleting", "survived"});
    row("throwing subscriber does not abort the round", {"B:0", "hook:boom", "B:1"});
    row("reset value is silent", {"A:4", "get:5"});
}

void TestRx::semantics()
{
    QFETCH(QString, scenario);
    QFETCH(Log, expected);
    const auto it = scenarios().find(scenario);
    QVERIFY2(it != scenarios().end(), qPrintable(scenario));
    Log log;
    it->second(log);
    QCOMPARE(log, expected);
}

void TestRx::subscriberCount()
{
    rx::BehaviorSubject<int> s(0);
    QCOMPARE(s.subscriberCount(), std::size_t(0));
    rx::Subscription a = s.observable().subscribe([](const int &) {});
    rx::Subscription b = s.observable().subscribe([](const int &) {});
    QCOMPARE(s.subscriberCount(), std::size_t(2));
    a.unsubscribe();
    QCOMPARE(s.subscriberCount(), std::size_t(1));
    QVERIFY(!a.isSubscribed());
    QVERIFY(b.isSubscribed());
    // A default handle belongs to no subject and reports itself unsubscribed.
    QVERIFY(!rx::Subscription().isSubscribed());
    rx::Subscription().unsubscribe(); // empty handle: no-op
}

void TestRx::matSharesPixelsThroughAChain()
{
    // Ten subjects linked one after the other, as the operator chain does.
    std::vector<std::unique_ptr<rx::BehaviorSubject<cv::Mat>>> chain;
    // Default-constructed subjects hold empty Mats, so the chain first passes along an empty image
    // as each link subscribes.
    for (int i = 0; i < 10; ++i)
        chain.push_back(std::make_unique<rx::BehaviorSubject<cv::Mat>>());
    for (int i = 0; i + 1 < 10; ++i) {
        auto *next = chain[i + 1].get();
        // The subscription handles are dropped, which leaves the links in place.
        chain[i]->observable().subscribe([next](const cv::Mat &m) { next->onNext(m); });
    }
    const uchar *seen = nullptr;
    chain.back()->observable().subscribe([&seen](const cv::Mat &m) { seen = m.data; });

    cv::Mat image(64, 64, CV_8UC3, cv::Scalar(1, 2, 3));
    chain.front()->onNext(image);
    // cv::Mat copies share one pixel buffer, so the same data pointer arriving after nine hops
    // shows no link cloned the image.
    QCOMPARE(seen, image.data);
    QCOMPARE(chain.back()->getValue().data, image.data);
}

void TestRx::concurrentReadsWhilePublishing()
{
    rx::BehaviorSubject<int> s(0);
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    // The reader polls getValue while the main thread publishes 1..20000. Values only rise, so any
    // drop counts as a bad read.
    std::thread reader([&] {
        int last = 0;
        while (!stop.load()) {
            const int v = s.getValue();
            if (v < last)
                ++bad; // values only grow: a torn or stale read would show here
            last = v;
        }
    });
    int sum = 0;
    s.observable().subscribe([&sum](const int &v) { sum += v; });
    // The subscriber also got 0 on subscribing, so sum is 1+…+20000 = 20000·20001/2 = 200010000,
    // which fits in an int.
    for (int i = 1; i <= 20000; ++i)
        s.onNext(i);
    stop = true;
    // Joining before the checks ensures the reader has stopped touching `s` and `bad`.
    reader.join();
    QCOMPARE(bad.load(), 0);
    QCOMPARE(sum, 20000 * 20001 / 2);
}

// A guiless main runs the tests under a QCoreApplication, so no window system is needed.
QTEST_GUILESS_MAIN(TestRx)
#include "tst_rx.moc"
