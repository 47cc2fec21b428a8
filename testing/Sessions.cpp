#include "testing/Sessions.h"

#include "data/DataError.h"
#include "testing/TestInstallation.h"

#include <QElapsedTimer>
#include <QThread>
#include <exception>
#include <gtest/gtest.h>

namespace tallora::testing {

namespace {

// InnoDB refreshes what information_schema.INNODB_TRX shows only when nobody
// read it for 0.1 s: reading it more often keeps showing the same stale
// picture, however long the session has been waiting.
constexpr int PollMilliseconds = 250;

// A session here waits for a lock the test lets go of only once it has seen
// every session wait: on a loaded machine that can take long.
constexpr int LockWaitSeconds = 300;

} // namespace

std::unique_ptr<data::Connection> ImpatientConnection() {
    auto c = TestInstallation::get().connect();
    c->exec(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 1"));
    return c;
}

OtherSession::OtherSession(std::function<void(data::Connection&)> work) : work_(std::move(work)) {
    thread_ = std::thread([this] {
        try {
            auto db = TestInstallation::get().connect();
            db->exec(
                QStringLiteral("SET SESSION innodb_lock_wait_timeout = %1").arg(LockWaitSeconds));
            connectionId_ = db->scalar(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong();
            work_(*db);
        } catch (const data::DataError& e) {
            error_ = e.message();
        } catch (const std::exception& e) {
            error_ = QString::fromUtf8(e.what());
        }
        done_ = true;
    });
}

OtherSession::~OtherSession() {
    finish();
}

bool OtherSession::waitsForALock(int milliseconds) {
    QElapsedTimer waited;
    waited.start();
    // The session's connection is open once its id is known.
    while (connectionId_ == 0) {
        if (done_ || waited.elapsed() > milliseconds)
            return false;
        QThread::msleep(PollMilliseconds / 10);
    }
    return SessionWaitsForALock(connectionId_,
                                [&] { return done_ || waited.elapsed() > milliseconds; });
}

void OtherSession::finish() {
    if (thread_.joinable())
        thread_.join();
}

bool SessionWaitsForALock(qlonglong connectionId, const std::function<bool()>& giveUp) {
    auto admin = TestInstallation::get().adminConnection();
    for (;;) {
        QThread::msleep(PollMilliseconds);
        if (admin
                ->scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.INNODB_TRX "
                                        "WHERE trx_mysql_thread_id = ? AND trx_state = "
                                        "'LOCK WAIT'"),
                         {connectionId})
                .toInt() > 0)
            return true;
        if (giveUp())
            return false;
    }
}

QStringList TwoSessionsAtOnce(data::Transaction& hold,
                              const std::function<void(data::Connection&)>& work) {
    OtherSession a(work);
    OtherSession b(work);
    EXPECT_TRUE(a.waitsForALock());
    EXPECT_TRUE(b.waitsForALock());
    hold.commit();
    a.finish();
    b.finish();
    QStringList errors{a.error(), b.error()};
    errors.sort();
    return errors;
}

} // namespace tallora::testing
