/*
 * Edits one tax return held in a row of DAT_IT1. The constructor binds an edit to each box column
 * and hands the edits to page(), which lays them out. Amounts travel through the row and not from
 * edit to edit: a focus move, a new year or month, or regenerating ends in totales(), which reads
 * the boxes from the row, computes, and writes the worked-out ones back. checkRecord() runs the
 * same step once more, so the totals follow the last typed amounts. Nothing is written while the
 * row is not in edit.
 */
#include "accounting/CON_MIT12.h"

#include "accounting/CON_MEN.h"
#include "accounting/DAT_CON.h"
#include "accounting/FormControls.h"
#include "common/ParameterRow.h"
#include "report/ReportEngine.h"
#include "ui/Dialogs.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tallora::accounting {

using namespace tallora;
using data::Money;

// The order of the steps counts: txtCasilla is filled first, because page() and the total row
// below take their edits from it by box number and would add null widgets otherwise.
TfrmMan_IT12::TfrmMan_IT12(TfrmMen_Con& main, QWidget* parent)
    : EditWindow(*main.data().DAT_IT1, parent), main_(main) {
    setObjectName(QStringLiteral("frmMan_IT12"));
    setWindowTitle(QStringLiteral("Formulario de IT1"));
    setClientSize(760, 560);
    data::Dataset& it1 = dataset();

    txtCodigo = ShownBox(it1, "ID_IT1", "txtCodigo", 90);
    txtFecha = DateBox(it1, "FCH_IT1", "txtFecha");
    txtAno = YearBox(it1, "PAN_IT1", "txtAno", 50);
    cbxMes = new ui::LookupCombo;
    cbxMes->setObjectName(QStringLiteral("cbxMes"));
    cbxMes->setList(*main.data().DAT_MES, QStringLiteral("ID_MES"), QStringLiteral("DSC_MES"));
    cbxMes->bind(it1, "COD_MES");
    txtPeriodo = ShownBox(it1, "PRD_IT1", "txtPeriodo", 70);

    for (const It1Box& box : It1Boxes()) {
        auto* edit = new ui::LineEdit;
        edit->setObjectName(QStringLiteral("txtCasilla%1").arg(box.number));
        edit->setDisplayFormat(data::DisplayFormat::Money);
        edit->setAlignment(Qt::AlignRight);
        edit->bind(it1, QString::fromLatin1(box.column));
        edit->setFixedWidth(140);
        // Worked-out boxes refuse focus as well as typing, so the Tab key goes from one typed box
        // to the next.
        if (!box.input) {
            edit->setReadOnly(true);
            edit->setFocusPolicy(Qt::NoFocus);
        }
        edit->installEventFilter(this);
        txtCasilla[size_t(box.number)] = edit;
    }

    pgcCasillas = new QTabWidget;
    pgcCasillas->setObjectName(QStringLiteral("pgcCasillas"));
    pgcCasillas->addTab(page(1, 13,
                             {{1, QStringLiteral("II. INGRESOS POR OPERACIONES")},
                              {2, QStringLiteral("II.A NO GRAVADAS")},
                              {5, QStringLiteral("II.B GRAVADAS")},
                              {6, QStringLiteral("III. LIQUIDACION")}}),
                        QStringLiteral("ITBIS Cobrado (Casillas 1-15)"));
    pgcCasillas->addTab(
        page(14, 23,
             {{20, QStringLiteral("IV. PENALIDADES")}, {23, QStringLiteral("V. MONTO A PAGAR ")}}),
        QStringLiteral("ITBIS Cobrado (Casillas 16-23)"));
    pgcCasillas->addTab(page(24, 36, {{24, QStringLiteral("A. ITBIS RETENIDO ")}}),
                        QStringLiteral("ITBIS Retenido (Casillas 24-36)"));
    pgcCasillas->addTab(
        page(37, 40,
             {{37, QStringLiteral("B. PENALIDADES")}, {40, QStringLiteral("C. MONTO A PAGAR ")}}),
        QStringLiteral("ITBIS Retenido (Casillas 37-40)"));

    auto* header = new QHBoxLayout;
    header->addWidget(new QLabel(QStringLiteral("Codigo:")));
    header->addWidget(txtCodigo);
    header->addWidget(new QLabel(QStringLiteral("Fecha:")));
    header->addWidget(txtFecha);
    auto* period = new QGroupBox(QStringLiteral("Periodo"));
    auto* periodRow = new QHBoxLayout(period);
    periodRow->addWidget(new QLabel(QStringLiteral("Año:")));
    periodRow->addWidget(txtAno);
    periodRow->addWidget(new QLabel(QStringLiteral("Mes:")));
    periodRow->addWidget(cbxMes);
    periodRow->addWidget(new QLabel(QStringLiteral("Periodo:")));
    periodRow->addWidget(txtPeriodo);
    header->addWidget(period);
    header->addStretch();
    auto* total = new QHBoxLayout;
    // The box list counts from 0 and the edits go by box number, so box 41 is It1Boxes()[40] but
    // txtCasilla[41]. It sits below the tabs and stays visible from each of them.
    auto* caption41 = new QLabel(QString::fromUtf8(It1Boxes()[40].caption));
    caption41->setStyleSheet(QStringLiteral("font-weight: bold"));
    total->addWidget(caption41, 1);
    total->addWidget(txtCasilla[41]);
    cmdRegenerar = new QPushButton(QStringLiteral("&Regenerar"));
    cmdRegenerar->setObjectName(QStringLiteral("cmdRegenerar"));
    auto* regenerate = new QHBoxLayout;
    regenerate->addWidget(cmdRegenerar);
    regenerate->addStretch();

    auto* all = new QWidget;
    auto* rows = new QVBoxLayout(all);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->addLayout(header);
    rows->addWidget(pgcCasillas, 1);
    rows->addLayout(total);
    rows->addLayout(regenerate);
    fields()->addRow(all);

    // Year and month are not box edits and do not pass through this window's focus filter, so they
    // get their own calls; without them PRD_IT1 would keep the old period.
    connect(cbxMes, &ui::LookupCombo::keyChosen, this, [this] { totales(); });
    connect(txtAno, &QLineEdit::editingFinished, this, [this] { totales(); });
    connect(cmdRegenerar, &QPushButton::clicked, this, &TfrmMan_IT12::cmdRegenerarClick);
}

// Builds one tab as a two-column grid, caption left and edit right, with a heading on a row of its
// own above the box whose number it carries. For page(1, 13) the heading of 1 takes row 0, box 1
// row 1, the heading of 2 row 2 and box 2 row 3. A heading numbered outside first..last is not
// shown.
QWidget* TfrmMan_IT12::page(int first, int last, const QList<std::pair<int, QString>>& headings) {
    auto* content = new QWidget;
    auto* grid = new QGridLayout(content);
    int row = 0;
    for (int number = first; number <= last; ++number) {
        for (const auto& [before, heading] : headings) {
            if (before != number)
                continue;
            auto* label = new QLabel(heading);
            label->setStyleSheet(QStringLiteral("font-weight: bold"));
            grid->addWidget(label, row++, 0, 1, 2);
        }
        auto* caption = new QLabel(QString::fromUtf8(It1Boxes()[size_t(number - 1)].caption));
        caption->setWordWrap(true);
        grid->addWidget(caption, row, 0);
        // The row advances here and not after the caption, which keeps the two side by side.
        grid->addWidget(txtCasilla[size_t(number)], row++, 1, Qt::AlignTop);
    }
    grid->setColumnStretch(0, 1);
    // By now row is the first unused one; giving it the stretch keeps the boxes packed at the top
    // of a tall window.
    grid->setRowStretch(row, 1);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    return scroll;
}

bool TfrmMan_IT12::eventFilter(QObject* watched, QEvent* event) {
    const bool in = event->type() == QEvent::FocusIn;
    const bool out = event->type() == QEvent::FocusOut;
    if (in || out) {
        // Page 2's boxes work the totals out on leaving only.
        const bool secondPage = [&] {
            // These limits repeat the page(14, 23) call in the constructor; a box moved to another
            // tab needs both changed.
            for (int number = 14; number <= 23; ++number)
                if (watched == txtCasilla[size_t(number)])
                    return true;
            return false;
        }();
        if (out || !secondPage) {
            // Leaving a box: what was typed reaches the row before the cascade.
            const bool handled = EditWindow::eventFilter(watched, event);
            totales();
            return handled;
        }
    }
    return EditWindow::eventFilter(watched, event);
}

// Works on the row's columns, not on the text in the edits, so a typed amount counts once it has
// reached the row. The rate is taken from a parameter row built anew on each run and is not kept
// in the window.
void TfrmMan_IT12::totales() {
    data::Dataset& it1 = dataset();
    if (!it1.isEditing())
        return;
    it1.setValue("PRD_IT1",
                 It1Period(it1.field("PAN_IT1").asString(), it1.field("COD_MES").asInt()));
    It1Values boxes;
    for (const It1Box& box : It1Boxes())
        boxes[size_t(box.number)] = it1.field(QString::fromLatin1(box.column)).asMoney();
    ComputeIt1Totals(boxes, It1Rate(ParameterRow(main_.connection()).itbisPercent()));
    // Typed boxes are skipped on the way back, so the calculation cannot overwrite what the user
    // entered.
    for (const It1Box& box : It1Boxes())
        if (!box.input)
            it1.setValue(QString::fromLatin1(box.column), boxes[size_t(box.number)]);
}

void TfrmMan_IT12::cmdRegenerarClick() {
    data::Dataset& it1 = dataset();
    if (!it1.isEditing())
        return;
    // Text that is empty or not a number becomes 0 here, and the year < 1 test below then refuses
    // it before the invoices are queried.
    const int year = it1.field("PAN_IT1").asString().trimmed().toInt();
    const int month = it1.field("COD_MES").asInt();
    if (year < 1 || month < 1 || month > 12) {
        ui::error(QStringLiteral("Tiene que especificar un Periodo valido"), this);
        return;
    }
    const It1MonthSales sales = MonthSales(main_.connection(), year, month);
    // The first amount includes the exempt sales: a subtotal of 800 and exempt sales of 200 store
    // 1000 and 200. Amounts typed in these two columns are replaced; the other typed boxes stay.
    it1.setValue("TFAC_IT1", sales.subtotal + sales.exempt);
    it1.setValue("IPVE_IT1", sales.exempt);
    // Must follow both assignments, since the totals are worked out from the stored columns.
    totales();
}

// Refuses nothing; it is here for a change that no focus move has followed yet.
bool TfrmMan_IT12::checkRecord() {
    totales();
    return true;
}

// The print is offered over the return, which closes after the answer.
void TfrmMan_IT12::afterSave(int) {
    if (ui::confirm(QStringLiteral("Desea Imprimir el Formulario de IT1?"), this))
        PrintIt1Return(main_, dataset().field("ID_IT1").asInt());
}

} // namespace tallora::accounting
