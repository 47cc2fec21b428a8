/*
 * Builds the controls a derived query window asked for in its settings, and turns what the user
 * picks in them into SQL conditions, a filled grid and a report. The settings decide once, in the
 * constructor, which controls exist; the chosen view then decides which are shown. A derived
 * window's filter step is expected to call consolidation(), viewPredicate() and openResult(). The
 * report step reads what they left behind, the shared result dataset and PDContabilidad, so
 * filtering comes first.
 */
#include "services/queries/QueryWindow.h"

#include "report/ReportEngine.h"

#include <QVBoxLayout>

using namespace tallora;

namespace {

ui::DateEdit* dateEdit(const char* name) {
    auto* edit = new ui::DateEdit;
    edit->setObjectName(QString::fromLatin1(name));
    edit->setValue(QDate::currentDate());
    return edit;
}

} // namespace

// The combo writes its choice into the row's COD_PMT, so callers read the chosen key from the row
// and not from the combo. Key 0 is set last and stands for no choice yet.
ui::LookupCombo* FilterCombo(FilterRow& row, data::Dataset& master, const QString& key,
                             const QString& display, const char* objectName) {
    auto* combo = new ui::LookupCombo;
    combo->setObjectName(QString::fromLatin1(objectName));
    combo->setList(master, key, display);
    combo->bind(row.dataset(), "COD_PMT");
    row.setKey(0);
    return combo;
}

data::GridColumn MoneyColumn(const QString& field, const QString& caption, int width) {
    return {field, caption, width, data::DisplayFormat::Money};
}

QueryWindow::QueryWindow(ProgramContext& context, Settings settings, QWidget* parent)
    : ChildWindow(parent), context_(context), settings_(std::move(settings)),
      result_(std::make_unique<data::Dataset>(context.connection())) {
    setObjectName(settings_.objectName);
    setWindowTitle(settings_.caption);
    setMinimumSize(560, 300);
    setClientSize(760, 440);

    const PartyInput input = settings_.input;
    const QString name = settings_.party.name;
    cbxFiltro = new QComboBox;
    cbxFiltro->setObjectName(QStringLiteral("cbxFiltro"));
    // The view's number is stored as the item's data, so a window may offer any views in any
    // order. The captions are indexed by that number: PorParte (1) has an empty placeholder and
    // PorTexto (4) lies past the end of the list, so both must be handled before at() is reached.
    for (View v : settings_.views) {
        static const QStringList captions{QStringLiteral("Todos"),
                                          {},
                                          QStringLiteral("Por Dia"),
                                          QStringLiteral("Desde - Hasta")};
        const QString caption = v == View::PorParte   ? QStringLiteral("Por ") + name
                                : v == View::PorTexto ? settings_.textLabel
                                                      : captions.at(int(v));
        cbxFiltro->addItem(caption, int(v));
    }
    lblParte = new QLabel(input == PartyInput::Number ? QStringLiteral("ID# %1:").arg(name)
                                                      : name + QLatin1Char(':'));
    if (input == PartyInput::Number) {
        speParte = new ui::SpinEdit;
        speParte->setObjectName(QStringLiteral("spe") + name);
        speParte->setBounds(1, 999999999);
        speParte->setMaxLength(9);
    } else if (input != PartyInput::None) {
        // The name, check box and always inputs all need a master dataset: it is dereferenced here
        // without a check, so settings with one of them must set party.master.
        const Party& p = settings_.party;
        party_ = std::make_unique<FilterRow>(context.connection(), *p.master, p.key, p.display,
                                             p.display);
        // The text qPrintable points to lives only until this statement ends, which is enough
        // because FilterCombo copies the name.
        cbxParte = FilterCombo(*party_, *p.master, p.key, p.display,
                               qPrintable(QStringLiteral("cbx") + name));
        cbxParte->setMinimumWidth(220);
    }
    if (input == PartyInput::Checked) {
        chkParte = new QCheckBox(name);
        chkParte->setObjectName(QStringLiteral("chk") + name);
        lblParte->setVisible(false);
    }
    if (settings_.views.contains(View::PorTexto)) {
        lblTexto = new QLabel(settings_.textLabel + QLatin1Char(':'));
        txtTexto = new QLineEdit;
        txtTexto->setObjectName(QStringLiteral("txtTexto"));
    }
    lblDia = new QLabel(QStringLiteral("Dia:"));
    lblDesde = new QLabel(QStringLiteral("Desde:"));
    lblHasta = new QLabel(QStringLiteral("Hasta:"));
    dtpDia = dateEdit("dtpDia");
    dtpDesde = dateEdit("dtpDesde");
    dtpHasta = dateEdit("dtpHasta");
    if (settings_.checkBox)
        chkConsolidados = new ConsolidationCheck(context.bookNumber());
    cmdFiltrar = new QPushButton(QStringLiteral("&Filtrar"));
    cmdFiltrar->setObjectName(QStringLiteral("cmdFiltrar"));
    cmdGenerar = new QPushButton(QStringLiteral("&Generar Reporte"));
    cmdGenerar->setObjectName(QStringLiteral("cmdGenerar"));
    grdDatos = new ui::Grid;
    grdDatos->setObjectName(QStringLiteral("grdDatos"));
    grdDatos->setEditTriggers(QAbstractItemView::NoEditTriggers);

    choices = new QHBoxLayout;
    choices->addWidget(new QLabel(QStringLiteral("Ver:")));
    choices->addWidget(cbxFiltro);
    choices->addWidget(lblParte);
    if (speParte)
        choices->addWidget(speParte);
    // With a check box the combo goes beside it in a row of its own, added further down.
    if (cbxParte && !chkParte)
        choices->addWidget(cbxParte);
    if (txtTexto) {
        choices->addWidget(lblTexto);
        choices->addWidget(txtTexto);
    }
    for (QWidget* w :
         std::initializer_list<QWidget*>{lblDia, dtpDia, lblDesde, dtpDesde, lblHasta, dtpHasta})
        choices->addWidget(w);
    choices->addStretch();
    buttons = new QHBoxLayout;
    buttons->addWidget(cmdFiltrar);
    buttons->addStretch();
    if (chkConsolidados)
        buttons->addWidget(chkConsolidados);
    buttons->addWidget(cmdGenerar);
    auto* layout = new QVBoxLayout(body());
    // Made only where it is laid out: a row left out would belong to nothing.
    if (chkParte) {
        auto* partyRow = new QHBoxLayout;
        partyRow->addWidget(chkParte);
        partyRow->addWidget(cbxParte);
        partyRow->addStretch();
        layout->addLayout(partyRow);
    }
    layout->addLayout(choices);
    layout->addLayout(buttons);
    layout->addWidget(grdDatos, 1);

    connect(cbxFiltro, &QComboBox::currentIndexChanged, this, &QueryWindow::cbxFiltroChange);
    // The lambda calls the virtual method at click time, when the derived window is fully built.
    connect(cmdFiltrar, &QPushButton::clicked, this, [this] { cmdFiltrarClick(); });
    connect(cmdGenerar, &QPushButton::clicked, this, &QueryWindow::cmdGenerarClick);
    // Filling the combo above raised no handler, as the connection was not made yet; this call
    // sets the first visibility.
    cbxFiltroChange();
}

QueryWindow::~QueryWindow() = default;

void QueryWindow::addCurrencyChoice(data::Dataset& currencies) {
    currency_ =
        std::make_unique<FilterRow>(context_.connection(), currencies, QStringLiteral("ID_MND"),
                                    QStringLiteral("DSC_MND"), QStringLiteral("DSC_MND"));
    cbxMoneda = FilterCombo(*currency_, currencies, QStringLiteral("ID_MND"),
                            QStringLiteral("DSC_MND"), "cbxMoneda");
    // The last item of the row is the stretch, so count() - 1 inserts just before it. The count
    // grows with the label, so the combo lands after the label. viewPredicate() does not look at
    // the currency; a window with this choice adds that condition itself.
    choices->insertWidget(choices->count() - 1, new QLabel(QStringLiteral("Moneda:")));
    choices->insertWidget(choices->count() - 1, cbxMoneda);
}

QueryWindow::View QueryWindow::view() const {
    return View(cbxFiltro->currentData().toInt());
}

void QueryWindow::setView(View v) {
    cbxFiltro->setCurrentIndex(cbxFiltro->findData(int(v)));
}

void QueryWindow::cbxFiltroChange() {
    // Only shows and hides the inputs, each chosen input back at its start.
    const View v = view();
    const PartyInput input = settings_.input;
    const bool byParty = v == View::PorParte;
    if (input == PartyInput::Number || input == PartyInput::Name) {
        lblParte->setVisible(byParty);
        if (speParte) {
            speParte->setVisible(byParty);
            speParte->setValue(1);
        }
        if (cbxParte)
            cbxParte->setVisible(byParty);
    } else {
        lblParte->setVisible(input == PartyInput::Always);
    }
    if (txtTexto) {
        lblTexto->setVisible(v == View::PorTexto);
        txtTexto->setVisible(v == View::PorTexto);
    }
    lblDia->setVisible(v == View::PorDia);
    dtpDia->setVisible(v == View::PorDia);
    const bool range = settings_.datesAlways || v == View::DesdeHasta;
    for (QWidget* w : std::initializer_list<QWidget*>{lblDesde, dtpDesde, lblHasta, dtpHasta})
        w->setVisible(range);
    // Where the dates are always shown they outlast a change of view; otherwise each change puts
    // them back to today.
    if (!settings_.datesAlways)
        for (ui::DateEdit* d : {dtpDia, dtpDesde, dtpHasta})
            d->setValue(QDate::currentDate());
}

Consolidation QueryWindow::consolidation() {
    const Consolidation c = chkConsolidados ? chkConsolidados->choice()
                                            : Consolidation::asked(context_.bookNumber(), this);
    // Kept for the report, which may be asked for long after the filter ran and must carry the
    // mark of the same choice.
    PDContabilidad = c.mark();
    return c;
}

QDate QueryWindow::from() const {
    // Dates entered in reverse still give a valid range: 10 to 3 May is read as 3 to 10 May.
    return std::min(dtpDesde->value(), dtpHasta->value());
}

QDate QueryWindow::to() const {
    return std::max(dtpDesde->value(), dtpHasta->value());
}

bool QueryWindow::partyChosen() const {
    switch (settings_.input) {
    case PartyInput::Number:
    case PartyInput::Name:
        return view() == View::PorParte;
    case PartyInput::Checked:
        return chkParte->isChecked();
    case PartyInput::Always:
        return true;
    case PartyInput::None:
        break;
    }
    return false;
}

int QueryWindow::chosenParty() const {
    if (!partyChosen())
        return 0;
    // The spin box exists only for the Number input. The other inputs that can get this far have
    // party_, since None never passes the check above.
    return speParte ? speParte->value() : party_->key();
}

// The text starts with AND, so the caller's statement must already end in a WHERE condition.
// Values are appended in the order of their marks: a checked party 7 with a range gives "party = ?
// AND date BETWEEN ? AND ?" and adds 7, from, to. Marks of the caller's own must therefore come
// before this text if their values are already in the list. BETWEEN includes both end days.
QString QueryWindow::viewPredicate(const QString& dateColumn, const QString& partyColumn,
                                   QVariantList& params) const {
    QString where;
    if (partyChosen() && !partyColumn.isEmpty()) {
        where += QStringLiteral(" AND ") + partyColumn + QStringLiteral(" = ?");
        params << chosenParty();
    }
    if (view() == View::PorDia) {
        where += QStringLiteral(" AND ") + dateColumn + QStringLiteral(" = ?");
        params << dtpDia->value();
    } else if (view() == View::DesdeHasta) {
        where += QStringLiteral(" AND ") + dateColumn + QStringLiteral(" BETWEEN ? AND ?");
        params << from() << to();
    }
    return where;
}

void QueryWindow::openResult(const QString& sql, const QVariantList& params,
                             const QList<data::GridColumn>& columns) {
    result_->close();
    result_->openQuery(sql, {.params = params});
    grdDatos->setDataset(*result_, columns);
}

// Uses the rows the last openResult() left and does not run that query again. PDContabilidad is
// empty until consolidation() has run.
std::unique_ptr<report::ReportEngine> QueryWindow::report() const {
    QList<QPair<QString, data::Dataset*>> datasets{{settings_.resultName, result_.get()}};
    datasets += reportData();
    auto engine = context_.report(settings_.project, datasets, settings_.company);
    reportParameters(*engine);
    engine->setParameter(QStringLiteral("PDContabilidad"), PDContabilidad);
    return engine;
}

void QueryWindow::cmdGenerarClick() {
    // The engine is a temporary and is destroyed as soon as preview() returns.
    report()->preview(this);
}
