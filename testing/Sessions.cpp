#include "testing/Sessions.h"

#include "data/DataError.h"
#include "testing/TestInstallation.h"

#include <QThread>
#include <exception>

namespace tallora::testing {

OtherSession::OtherSession(std::function<void(data::Connection&)> work)
    : work_(std::move(work)) {
    thread_ = std::thread([this] {
        try {
            auto db = TestInstallation::get().connect();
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
    auto admin = TestInstallation::get().adminConnection();
    for (int waited = 0; waited < milliseconds; waited += 10) {
        if (done_)
            return false;
        const qlonglong id = connectionId_;
        if (id != 0 &&
            admin
                    ->scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.INNODB_TRX "
                                            "WHERE trx_mysql_thread_id = ? AND trx_state = "
                                            "'LOCK WAIT'"),
                             {id})
                    .toInt() > 0)
            return true;
        QThread::msleep(10);
    }
    return false;
}

void OtherSession::finish() {
    if (thread_.joinable())
        thread_.join();
}

} // namespace tallora::testing
