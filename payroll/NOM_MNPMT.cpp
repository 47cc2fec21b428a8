#include "payroll/NOM_MNPMT.h"

#include "data/Formats.h"
#include "payroll/DAT_NOM.h"
#include "services/accounts/AccountPicker.h"
#include "ui/DataControls.h"
#include "ui/Dialogs.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tallora::payroll {

using namespace tallora;

namespace {

struct AccountRow {
    const char* label;
    const char* column;
};
struct AccountPage {
    const char* caption;
    std::vector<AccountRow> rows;
};

const std::vector<AccountPage>& AccountPages() {
    static const std::vector<AccountPage> pages{
        {"&Debito I",
         {{"Pagos en Efetivo:", "PEE1_CTC"},
          {"Pagos en Cheques:", "PEC1_CTC"},
          {"Pagos en ACH:", "PTE1_CTC"},
          {"Tesoreria:", "TSR1_CTC"},
          {"Infotep:", "INF1_CTC"},
          {"Pagos AFP:", "AFP1_CTC"},
          {"Pagos ARS:", "ARS1_CTC"},
          {"Prestamos:", "PRE1_CTC"}}},
        {"&Debito II",
         {{"SAM:", "SAM1_CTC"},
          {"Inasistencia:", "ASA1_CTC"},
          {"Prestamos a Terceros:", "PAT1_CTC"},
          {"Tesoreria:", "TSR1_CTC"},
          {"Otras Deducciones:", "TDDC1_CTC"},
          {"Des. Almuerzo:", "ALM1_CTC"}}},
        {"&Credito I",
         {{"Pagos en Efetivo", "PEE2_CTC"},
          {"Pagos en Cheques", "PEC2_CTC"},
          {"Pagos en ACH", "PTE2_CTC"},
          {"Tesoreria", "TSR2_CTC"},
          {"Infotep", "INF2_CTC"},
          {"Pagos AFP", "AFP2_CTC"},
          {"Pagos ARS", "ARS2_CTC"},
          {"Prestamos", "PRE2_CTC"}}},
        {"&Credito II",
         {{"SAM:", "SAM2_CTC"},
          {"Inasistencia:", "ASA2_CTC"},
          {"Prestamos a Terceros:", "PAT2_CTC"},
          {"Tesoreria:", "TSR2_CTC"},
          {"Otras Deducciones:", "TDDC2_CTC"},
          {"Des. Almuerzo:", "ALM2_CTC"}}},
    };
    return pages;
}

} // namespace

TfrmMan_NPMT::TfrmMan_NPMT(PayrollContext main, QWidget* parent)
    : EditWindow(*main.data().DAT_NPMT, parent), main_(main) {
    setObjectName(QStringLiteral("frmMan_NPMT"));
    setWindowTitle(QStringLiteral("Mantenimiento - Parametros"));
    setClientSize(560, 460);
    TNom_Dat& data = main.data();
    data::Dataset& npmt = dataset();
    if (npmt.isEmpty()) {
        npmt.append();
    } else {
        npmt.first();
        npmt.edit();
    }
    accounts_ = AccountPicker::openAccountList(main.context().connection());

    auto rate = [&](QFormLayout* form, const QString& label, const char* value, const char* type,
                    tallora::ui::LineEdit*& box, tallora::ui::LookupCombo*& combo) {
        box = new ui::LineEdit;
        box->setObjectName(QStringLiteral("txt") + QString::fromLatin1(value));
        box->setDisplayFormat(data::DisplayFormat::Money);
        box->bind(npmt, QString::fromLatin1(value));
        combo = new ui::LookupCombo;
        combo->setObjectName(QStringLiteral("cbx") + QString::fromLatin1(type));
        combo->setList(*data.DAT_TCP, QStringLiteral("ID_TCP"), QStringLiteral("DSC_TCP"));
        combo->bind(npmt, QString::fromLatin1(type));
        auto* row = new QHBoxLayout;
        row->addWidget(box);
        row->addWidget(new QLabel(QStringLiteral("Tipo de Calculo:")));
        row->addWidget(combo);
        form->addRow(label, row);
    };
    pgcParametros = new QTabWidget;
    auto* generales = new QWidget;
    auto* gl = new QVBoxLayout(generales);
    auto* deducciones = new QGroupBox(QStringLiteral("Deducciones"));
    auto* df = new QFormLayout(deducciones);
    rate(df, QStringLiteral("Infotep:"), "IFTP_NPMT", "COD_TCP", txtInfotep, cbxTipoInfotep);
    rate(df, QStringLiteral("ARS:"), "DARS_NPMT", "COD_TCP3", txtARS, cbxTipoARS);
    rate(df, QStringLiteral("AFP:"), "DAFP_NPMT", "COD_TCP2", txtAFP, cbxTipoAFP);
    gl->addWidget(deducciones);
    auto* escala = new QGroupBox(QStringLiteral("Escala ISR"));
    auto* el = new QVBoxLayout(escala);
    grdEscala = new ui::Grid(*data.NPMT_DTA, {{"DDE_ISR", "Desde", 100, data::DisplayFormat::Money},
                                              {"HTA_ISR", "Hasta", 100, data::DisplayFormat::Money},
                                              {"PCT_ISR", "%ISR", 70, data::DisplayFormat::Money},
                                              {"FIN_ISR", "Escala Final", 80}});
    grdEscala->setObjectName(QStringLiteral("grdEscala"));
    el->addWidget(grdEscala);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (const char* caption : {"Añadir", "Remover", "Modificar"}) {
        auto* b = new QPushButton(QString::fromUtf8(caption));
        buttons->addWidget(b);
        const QString c = QString::fromUtf8(caption);
        connect(b, &QPushButton::clicked, this, [this, c] {
            if (c == QStringLiteral("Remover"))
                cmdRemoverClick();
            else if (c == QStringLiteral("Modificar"))
                cmdModificarClick();
            else
                cmdAnadirClick();
        });
    }
    el->addLayout(buttons);
    gl->addWidget(escala);
    pgcParametros->addTab(generales, QStringLiteral("&Generales"));

    auto* pase = new QTabWidget;
    for (const AccountPage& page : AccountPages()) {
        auto* w = new QWidget;
        auto* form = new QFormLayout(w);
        for (const AccountRow& r : page.rows) {
            auto* picker = new AccountPicker(*accounts_);
            picker->setObjectName(QString::fromLatin1(r.column));
            picker->setNotFound(QStringLiteral("No se encontro la Cuenta en el Catalogo"), false);
            picker->bind(npmt, QString::fromLatin1(r.column));
            // Tesoreria shows on two pages; the first picker of a column is the one kept.
            cuentas.emplace(QString::fromLatin1(r.column), picker);
            form->addRow(QString::fromLatin1(r.label), picker);
        }
        pase->addTab(w, QString::fromLatin1(page.caption));
    }
    pgcParametros->addTab(pase, QStringLiteral("&Pase de Nomina (Contabilidad)"));
    fields()->addRow(pgcParametros);
}

TfrmMan_NPMT2* TfrmMan_NPMT::openScale(const QString& caption) {
    auto* editor = new TfrmMan_NPMT2(main_);
    editor->setWindowTitle(caption);
    editor->requireRights(rightsCheck());
    editor->setOpener(this);
    main_.context().showChild(editor);
    return editor;
}

TfrmMan_NPMT2* TfrmMan_NPMT::cmdAnadirClick() {
    data::Dataset& scale = *main_.data().NPMT_DTA;
    if (scale.isEditing())
        return nullptr;
    scale.append();
    scale.setValue("DDE_ISR", data::Money());
    scale.setValue("HTA_ISR", data::Money());
    scale.setValue("FIN_ISR", 0);
    scale.setValue("COD_EDM", 0);
    return openScale(QStringLiteral("Escala ISR - Creacion"));
}

TfrmMan_NPMT2* TfrmMan_NPMT::cmdModificarClick() {
    data::Dataset& scale = *main_.data().NPMT_DTA;
    if (scale.isEmpty()) {
        ui::error(QStringLiteral("No hay Escalas para MODIFICAR"), this);
        return nullptr;
    }
    if (scale.isEditing())
        return nullptr;
    scale.edit();
    return openScale(QStringLiteral("Escla ISR - Modificar"));
}

void TfrmMan_NPMT::cmdRemoverClick() {
    data::Dataset& scale = *main_.data().NPMT_DTA;
    if (scale.isEmpty()) {
        ui::error(QStringLiteral("No hay Escalas para REMOVER"), this);
        return;
    }
    scale.remove();
}

void TfrmMan_NPMT::closeEvent(QCloseEvent* event) {
    if (dataset().isEditing())
        dataset().cancel();
    EditWindow::closeEvent(event);
}

} // namespace tallora::payroll
