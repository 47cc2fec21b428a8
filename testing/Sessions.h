#pragma once
// Races made deterministic: work run on a connection of its own, in a thread
// of its own, as another program would run it, while the test holds a lock
// on a third connection and lets go when every session waits for it.
//
//   auto holder = TestInstallation::get().connect();
//   Transaction hold(*holder);
//   holder->exec("SELECT ... FOR UPDATE", {...});
//   OtherSession a([](data::Connection& db) { ...a save... });
//   a.waitsForALock();           // the save reached the lock
//   hold.commit();
//   a.finish();                  // joined; a.error() says how it ended
//
// The other way round, a session that holds the lock lets go once the test's
// own program waits for it (the program's save runs in the test's thread):
//
//   OtherSession holder([&](data::Connection& db) {
//       Transaction tx(db);
//       db.exec("SELECT ... FOR UPDATE", {...});
//       SessionWaitsForALock(programConnectionId, [&] { return saveReturned.load(); });
//       tx.commit();
//   });

#include "data/Connection.h"
#include "data/Transaction.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace tallora::testing {

class OtherSession {
public:
    explicit OtherSession(std::function<void(data::Connection&)> work);
    ~OtherSession();
    OtherSession(const OtherSession&) = delete;
    OtherSession& operator=(const OtherSession&) = delete;

    // True once the session's transaction waits for a lock; false when it
    // did not within `milliseconds` (or ended first).
    bool waitsForALock(int milliseconds = 120000);
    // Waits for the work to end.
    void finish();
    // Whether the work has ended.
    bool ended() const { return done_; }
    // The message of what the work threw (empty when it ended well).
    QString error() const { return error_; }

private:
    std::function<void(data::Connection&)> work_;
    std::atomic<qlonglong> connectionId_{0};
    std::atomic<bool> done_{false};
    QString error_;
    std::thread thread_;
};

// True once the session `connectionId` (its CONNECTION_ID()) waits for a
// lock in its transaction; false as soon as `giveUp()` says so first.
bool SessionWaitsForALock(qlonglong connectionId, const std::function<bool()>& giveUp);

// A program's own connection that gives up a lock wait after one second: a
// statement that should not wait at all fails fast instead of hanging.
std::unique_ptr<data::Connection> ImpatientConnection();

// Two sessions running `work` at once: both wait for the lock `hold` holds,
// `hold` commits, and what each threw comes back sorted (an empty message for
// one that ended well), so a race one side must lose reads
// {QString(), <the refusal>}.
QStringList TwoSessionsAtOnce(data::Transaction& hold,
                              const std::function<void(data::Connection&)>& work);

} // namespace tallora::testing
