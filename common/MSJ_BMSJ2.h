#pragma once
// TfrmBus_MSJ2: "Buscar - Mensaje" on the inbox: the messages the user
// received and has not deleted, by id or by subject.

#include "common/MSJ_Base.h"

class TfrmBus_MSJ2 : public TMessageSearch {
    Q_OBJECT
public:
    explicit TfrmBus_MSJ2(TMessageList& inbox, QWidget* parent = nullptr);

protected:
    QString searchBase() const override;
};
