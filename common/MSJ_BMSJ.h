#pragma once
// TfrmBus_MSJ: "Buscar - Mensaje" on the outbox: any message the user sent,
// deleted from the outbox or not, by id or by subject.

#include "common/MSJ_Base.h"

class TfrmBus_MSJ : public TMessageSearch {
    Q_OBJECT
public:
    explicit TfrmBus_MSJ(TMessageList& outbox, QWidget* parent = nullptr);

protected:
    QString searchBase() const override;
};
