#include "payables/queries/PayablesQuery.h"

#include "common/ProgramReport.h"
#include "payables/DAT_CPP.h"
#include "report/ReportEngine.h"

#include <QVBoxLayout>

namespace tallora::payables {

using namespace tallora;

namespace {

const QStringList ViewCaptions{QStringLiteral("Todos"), QStringLiteral("Por Proveedor"),
                               QStringLiteral("Por Dia"), QStringLiteral("Desde - Hasta")};

ui::DateEdit* dateEdit(const char* name) {
    auto* edit = new ui::DateEdit;
    edit->setObjectName(QString::fromLatin1(name));
    edit->setValue(QDate::currentDate());
    return edit;
}

} // namespace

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

PayablesQuery::PayablesQuery(PayablesContext main, Settings settings, QWidget* parent)
    : ChildWindow(parent), main_(main), settings_(std::move(settings)),
      result_(std::make_unique<data::Dataset>(main.connection())) {
    setObjectName(settings_.objectName);
    setWindowTitle(settings_.caption);
    setMinimumSize(560, 300);
    setClientSize(760, 440);

    cbxFiltro = new QComboBox;
    cbxFiltro->setObjectName(QStringLiteral("cbxFiltro"));
    for (View v : settings_.views)
        cbxFiltro->addItem(ViewCaptions.at(int(v)), int(v));
    lblProveedor =
        new QLabel(settings_.supplier == SupplierInput::Number ? QStringLiteral("ID# Proveedor:")
                                                               : QStringLiteral("Proveedor:"));
    if (settings_.supplier == SupplierInput::Number) {
        speProveedor = new ui::SpinEdit;
        speProveedor->setObjectName(QStringLiteral("speProveedor"));
        speProveedor->setBounds(1, 999999999);
        speProveedor->setMaxLength(9);
    } else if (settings_.supplier != SupplierInput::None) {
        supplier_ = std::make_unique<FilterRow>(main.connection(), *main.data().DAT_PVD,
                                                QStringLiteral("ID_PVD"), QStringLiteral("NOM_PVD"),
                                                QStringLiteral("NOM_PVD"));
        cbxProveedor = FilterCombo(*supplier_, *main.data().DAT_PVD, QStringLiteral("ID_PVD"),
                                   QStringLiteral("NOM_PVD"), "cbxProveedor");
        cbxProveedor->setMinimumWidth(220);
    }
    if (settings_.supplier == SupplierInput::Checked) {
        chkProveedor = new QCheckBox(QStringLiteral("Proveedor"));
        chkProveedor->setObjectName(QStringLiteral("chkProveedor"));
        lblProveedor->setVisible(false);
    }
    lblDia = new QLabel(QStringLiteral("Dia:"));
    lblDesde = new QLabel(QStringLiteral("Desde:"));
    lblHasta = new QLabel(QStringLiteral("Hasta:"));
    dtpDia = dateEdit("dtpDia");
    dtpDesde = dateEdit("dtpDesde");
    dtpHasta = dateEdit("dtpHasta");
    if (settings_.checkBox)
        chkConsolidados = new ConsolidationCheck(main.bookNumber());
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
    choices->addWidget(lblProveedor);
    if (speProveedor)
        choices->addWidget(speProveedor);
    if (cbxProveedor && !chkProveedor)
        choices->addWidget(cbxProveedor);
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
    if (chkProveedor) {
        auto* supplierRow = new QHBoxLayout;
        supplierRow->addWidget(chkProveedor);
        supplierRow->addWidget(cbxProveedor);
        supplierRow->addStretch();
        layout->addLayout(supplierRow);
    }
    layout->addLayout(choices);
    layout->addLayout(buttons);
    layout->addWidget(grdDatos, 1);

    connect(cbxFiltro, &QComboBox::currentIndexChanged, this, &PayablesQuery::cbxFiltroChange);
    connect(cmdFiltrar, &QPushButton::clicked, this, [this] { cmdFiltrarClick(); });
    connect(cmdGenerar, &QPushButton::clicked, this, &PayablesQuery::cmdGenerarClick);
    cbxFiltroChange();
}

PayablesQuery::~PayablesQuery() = default;

PayablesQuery::View PayablesQuery::view() const {
    return View(cbxFiltro->currentData().toInt());
}

void PayablesQuery::setView(View v) {
    cbxFiltro->setCurrentIndex(cbxFiltro->findData(int(v)));
}

void PayablesQuery::cbxFiltroChange() {
    // Only shows and hides the inputs, each chosen input back at its start.
    const View v = view();
    const bool bySupplier = v == View::PorProveedor;
    if (settings_.supplier == SupplierInput::Number || settings_.supplier == SupplierInput::Name) {
        lblProveedor->setVisible(bySupplier);
        if (speProveedor) {
            speProveedor->setVisible(bySupplier);
            speProveedor->setValue(1);
        }
        if (cbxProveedor)
            cbxProveedor->setVisible(bySupplier);
    } else {
        lblProveedor->setVisible(false);
    }
    lblDia->setVisible(v == View::PorDia);
    dtpDia->setVisible(v == View::PorDia);
    const bool range = settings_.datesAlways || v == View::DesdeHasta;
    for (QWidget* w : std::initializer_list<QWidget*>{lblDesde, dtpDesde, lblHasta, dtpHasta})
        w->setVisible(range);
    if (!settings_.datesAlways)
        for (ui::DateEdit* d : {dtpDia, dtpDesde, dtpHasta})
            d->setValue(QDate::currentDate());
}

Consolidation PayablesQuery::consolidation() {
    const Consolidation c = chkConsolidados ? chkConsolidados->choice()
                                            : Consolidation::asked(main_.bookNumber(), this);
    PDContabilidad = c.mark();
    return c;
}

QDate PayablesQuery::from() const {
    return std::min(dtpDesde->value(), dtpHasta->value());
}

QDate PayablesQuery::to() const {
    return std::max(dtpDesde->value(), dtpHasta->value());
}

int PayablesQuery::chosenSupplier() const {
    switch (settings_.supplier) {
    case SupplierInput::Number:
        return view() == View::PorProveedor ? speProveedor->value() : 0;
    case SupplierInput::Name:
        return view() == View::PorProveedor ? supplier_->key() : 0;
    case SupplierInput::Checked:
        return chkProveedor->isChecked() ? supplier_->key() : 0;
    case SupplierInput::None:
        break;
    }
    return 0;
}

QString PayablesQuery::viewPredicate(const QString& dateColumn, const QString& supplierColumn,
                                     QVariantList& params) const {
    QString where;
    const bool supplierChosen = settings_.supplier == SupplierInput::Checked
                                    ? chkProveedor->isChecked()
                                    : view() == View::PorProveedor;
    if (supplierChosen && !supplierColumn.isEmpty()) {
        where += QStringLiteral(" AND ") + supplierColumn + QStringLiteral(" = ?");
        params << chosenSupplier();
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

void PayablesQuery::openResult(const QString& sql, const QVariantList& params,
                               const QList<data::GridColumn>& columns) {
    result_->close();
    result_->openQuery(sql, {.params = params});
    grdDatos->setDataset(*result_, columns);
}

std::unique_ptr<report::ReportEngine> PayablesQuery::report() const {
    QList<QPair<QString, data::Dataset*>> datasets{{settings_.resultName, result_.get()}};
    datasets += reportData();
    auto engine = main_.report(settings_.project, datasets, main_.data().DAT_CMP.get());
    engine->setParameter(QStringLiteral("PDContabilidad"), PDContabilidad);
    return engine;
}

void PayablesQuery::cmdGenerarClick() {
    report()->preview(this);
}

} // namespace tallora::payables
