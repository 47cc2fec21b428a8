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

#include "data/Connection.h"

#include <QString>
#include <atomic>
#include <functional>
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
    // The message of what the work threw (empty when it ended well).
    QString error() const { return error_; }

private:
    std::function<void(data::Connection&)> work_;
    std::atomic<qlonglong> connectionId_{0};
    std::atomic<bool> done_{false};
    QString error_;
    std::thread thread_;
};

} // namespace tallora::testing
