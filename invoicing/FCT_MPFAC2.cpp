/*
 * Edits one sale line of a document whose header, lines and working key come from the host, with
 * column names built from the line kind's suffix. Choosing an article or classification, or
 * finding an article by code, sends the line through price(), which takes the customer's price
 * level and converts the currency. Accepting checks the line, works out its amount again and posts
 * it; a new line of classification 1 is followed at once by one of classification 3 in the same
 * window. ATR_Ant holds the last settled article through all of this.
 */
#include "invoicing/FCT_MPFAC2.h"

#include "data/Command.h"
#include "data/Dataset.h"
#include "data/Formats.h"
#include "invoicing/DAT_FCT.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <cmath>

namespace tallora::invoicing {

using namespace tallora;
using data::Money;

const QString LineRateMessage =
    QStringLiteral("La Tasa de Cambio tiene que ser mayor que 0 para convertir el Precio");

namespace {

// The price columns of a classification, by price level 1 to 3, and its
// default pieces.
struct ClassPrices {
    const char* levels[3];
    const char* pieces;
};
// Null for a classification outside 1 to 3. price() uses the result only for that test and reads
// the values by their position in its own query, so the order here and the order there have to
// agree.
const ClassPrices* PricesOf(int cls) {
    static const ClassPrices prices[3] = {
        {{"CBP1_ATR", "CBP2_ATR", "CBP3_ATR"}, "CBP4_ATR"},
        {{"RPP1_ATR", "RPP2_ATR", "RPP3_ATR"}, "RPP4_ATR"},
        {{"RTP1_ATR", "RTP2_ATR", "RTP3_ATR"}, "RTP4_ATR"},
    };
    return cls >= 1 && cls <= 3 ? &prices[cls - 1] : nullptr;
}

// Quantities are kept as doubles and compared at four decimals.
qint64 TenThousandths(double quantity) {
    // Rounds to whole ten-thousandths: 0.00004 gives 0 and so counts as no quantity, while 0.0001
    // gives 1.
    return std::llround(quantity * 10000.0);
}

} // namespace

TfrmMan_PFAC2::TfrmMan_PFAC2(InvoicingContext main, SaleLinesHost& host, const SaleLineKind& kind,
                             QWidget* parent)
    : EditWindow(host.saleLines(), parent), main_(main), host_(host), kind_(kind),
      articles_(std::make_unique<data::Dataset>(main.connection())) {
    setObjectName(QStringLiteral("frmMan_P%1").arg(kind.suffix) + QStringLiteral("2"));
    setWindowTitle(QStringLiteral("Productos"));
    setFixedClientSize(430, 270);
    setAutoFillBackground(true);
    data::Dataset& line = dataset();

    txtCantidad = new ui::LineEdit;
    txtCantidad->setObjectName(QStringLiteral("txtCantidad"));
    txtCantidad->setAlignment(Qt::AlignRight);
    txtCantidad->bind(line, kind.column("CTD_"));
    txtCodigo = new QLineEdit;
    txtCodigo->setObjectName(QStringLiteral("txtCodigo"));
    txtCodigo->setMaxLength(10);
    cmdBuscar = new QPushButton(QStringLiteral("Buscar"));
    cmdBuscar->setObjectName(QStringLiteral("cmdBuscar"));
    cbxProducto = new ui::LookupCombo;
    cbxProducto->setObjectName(QStringLiteral("cbxProducto"));
    memlDescripcion = new ui::Memo;
    memlDescripcion->setObjectName(QStringLiteral("memlDescripcion"));
    memlDescripcion->bind(line, QStringLiteral("DSC_ATR"));
    memlDescripcion->setFixedHeight(50);
    cbxClasificacion = new ui::LookupCombo;
    cbxClasificacion->setObjectName(QStringLiteral("cbxClasificacion"));
    cbxClasificacion->setList(*main.data().DTA_CLF, QStringLiteral("ID_CLF"),
                              QStringLiteral("DSC_CLF"));
    cbxClasificacion->bind(line, QStringLiteral("COD_CLF"));
    txtPrecio = new ui::LineEdit;
    txtPrecio->setObjectName(QStringLiteral("txtPrecio"));
    // A price below 0 is refused by "&Aceptar", with its own message.
    txtPrecio->setNegativeAllowed(true);
    txtPrecio->setDisplayFormat(data::DisplayFormat::Money);
    txtPrecio->setAlignment(Qt::AlignRight);
    txtPrecio->bind(line, kind.column("PRE_"));

    auto* code = new QHBoxLayout;
    code->addWidget(txtCodigo, 1);
    code->addWidget(cmdBuscar);
    fields()->addRow(QStringLiteral("Cantidad:"), txtCantidad);
    fields()->addRow(QStringLiteral("Codigo:"), code);
    fields()->addRow(QStringLiteral("Producto:"), cbxProducto);
    fields()->addRow(QStringLiteral("Descripcion:"), memlDescripcion);
    fields()->addRow(QStringLiteral("Clasificacion:"), cbxClasificacion);
    fields()->addRow(QStringLiteral("Precio:"), txtPrecio);

    connect(cbxProducto, &ui::LookupCombo::keyChosen, this, [this] { cbxProductoClick(); });
    connect(cbxClasificacion, &ui::LookupCombo::keyChosen, this,
            [this] { cbxClasificacionClick(); });
    // Enter, "Buscar", or leaving the box after typing a code, looks it up.
    auto* lookup = new ui::CodeLookup(txtCodigo, [this] { return cmdBuscarClick(); });
    connect(cmdBuscar, &QPushButton::clicked, lookup, &ui::CodeLookup::lookUp);

    main.data().DAT_ATR->requery();
    CNT_Ant = line.field(kind.column("CTD_")).asDouble();
    // The article to go back to when a code is not found, and the one an edited line is compared
    // with to see whether its article changed.
    ATR_Ant = line.field("COD_ATR").asInt();
    listArticles();
    showCode();
    // Opening shows the line as it is: a stored line keeps the price it was
    // billed at until its article or classification is chosen again.
    colour();
}

TfrmMan_PFAC2::~TfrmMan_PFAC2() = default;

void TfrmMan_PFAC2::listArticles() {
    // The articles of the line's section, and the line's own article.
    data::Dataset& line = dataset();
    // Without the line's own article in the list, the box could not show one that has left the
    // section, and cmdAceptarClick refuses a line whose box shows nothing.
    articles_->close();
    articles_->openQuery(
        QStringLiteral("SELECT ID_ATR, IDN_ATR, NOM_ATR FROM DAT_ATR WHERE ID_ATR IN (SELECT "
                       "COD_ATR FROM ATR_DTA WHERE COD_CLS = ?) OR ID_ATR = ? ORDER BY NOM_ATR"),
        {.params = {line.field("COD_TIP").asInt(), line.field("COD_ATR").asInt()}});
    cbxProducto->setList(*articles_, QStringLiteral("ID_ATR"), QStringLiteral("NOM_ATR"));
    cbxProducto->bind(line, QStringLiteral("COD_ATR"));
}

void TfrmMan_PFAC2::showCode() {
    txtCodigo->setText(connection()
                           .scalar(QStringLiteral("SELECT IDN_ATR FROM DAT_ATR WHERE ID_ATR = ?"),
                                   {dataset().field("COD_ATR").asInt()})
                           .toString());
}

// Sets price and amount from the article, the classification and the customer's price level, then
// converts the currency. defaultPieces allows the quantity to be raised to the classification's
// default; a search by code passes false and keeps the quantity typed.
void TfrmMan_PFAC2::price(bool defaultPieces) {
    data::Dataset& line = dataset();
    data::Dataset& header = host_.saleHeader();
    if (!line.isEditing())
        return;
    data::Command atr(connection(),
                      QStringLiteral("SELECT CBP1_ATR, CBP2_ATR, CBP3_ATR, CBP4_ATR, RPP1_ATR, "
                                     "RPP2_ATR, RPP3_ATR, RPP4_ATR, RTP1_ATR, RTP2_ATR, "
                                     "RTP3_ATR, RTP4_ATR, PED_ATR FROM DAT_ATR WHERE ID_ATR = ?"));
    atr.bind(line.field("COD_ATR").asInt()).exec();
    // With no such article, price and amount stay as they are and only the code box is brought up
    // to date.
    if (!atr.next()) {
        showCode();
        return;
    }
    const auto money = [&](int column) { return Money::parse(atr.value(column).toString()); };
    const int level = connection()
                          .scalar(QStringLiteral("SELECT COD_PRC FROM DAT_CLT WHERE ID_CLT = ?"),
                                  {header.field("COD_CLT").asInt()})
                          .toInt();
    const int cls = line.field("COD_CLF").asInt();
    const QString ctd = kind_.column("CTD_");
    const QString pre = kind_.column("PRE_");
    // The line's present price is the starting value and remains so when the classification or the
    // customer's level is outside 1 to 3.
    Money amount = line.field(pre).asMoney();
    if (PricesOf(cls) && level >= 1 && level <= 3) {
        // Each classification takes four columns of the query: three prices, then the pieces.
        // Classification 2 at level 3 gives first = 4, so the price is column 6, RPP3_ATR, and the
        // pieces are column 7, RPP4_ATR.
        const int first = (cls - 1) * 4;
        amount = money(first + level - 1);
        const double pieces = money(first + 3).toDouble();
        // The quantity is only ever raised, and only for user groups above 1: with 6 default
        // pieces, 2 becomes 6 and 10 stays 10.
        if (defaultPieces && line.field(ctd).asDouble() < pieces && main_.userGroup() > 1)
            line.setValue(ctd, pieces);
    }
    // Dollar prices at the document's rate; a document in the foreign
    // currency takes them back at the same rate. No rate, no conversion.
    const double rate = header.field(kind_.column("TDC_")).asDouble();
    const bool dollars = atr.value(12).toInt() == 1;
    const bool foreign = header.field("COD_MND").asInt() == 1;
    // Without a rate the price is written unconverted after the message. The line cannot be
    // accepted in that state, because convertible() makes the same test again.
    if ((dollars || foreign) && !(rate > 0)) {
        ui::error(LineRateMessage, this);
    } else {
        // At a rate of 50, a dollar price of 10.00 becomes 500.00, and a document in the foreign
        // currency divides it back to 10.00. A price of 500.00 that is not in dollars becomes
        // 10.00 there.
        if (dollars)
            amount = amount.multipliedBy(rate);
        if (foreign)
            amount = amount.dividedBy(rate);
    }
    line.setValue(pre, amount);
    line.setValue(kind_.column("VAL_"), amount.multipliedBy(line.field(ctd).asDouble()));
    showCode();
}

// The background shows the classification: 1 goes back to the default palette, 2 is grey and 3 is
// green. Any other value keeps the present colour.
void TfrmMan_PFAC2::colour() {
    QPalette palette = this->palette();
    switch (dataset().field("COD_CLF").asInt()) {
    case 1:
        palette = QPalette();
        break;
    case 2:
        palette.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
        break;
    case 3:
        palette.setColor(QPalette::Window, QColor(0xC0, 0xDC, 0xC0));
        break;
    default:
        return;
    }
    setPalette(palette);
}

void TfrmMan_PFAC2::cbxProductoClick() {
    price(true);
}

void TfrmMan_PFAC2::cbxClasificacionClick() {
    price(true);
    colour();
}

// Returns false only when a typed code matches no article. An empty box or a line not being edited
// counts as nothing to look up. If several articles share a code, the one with the lowest ID_ATR
// is taken.
bool TfrmMan_PFAC2::cmdBuscarClick() {
    data::Dataset& line = dataset();
    const QString code = txtCodigo->text();
    if (code.isEmpty() || !line.isEditing())
        return true;
    const QVariant found = connection().scalar(
        QStringLiteral("SELECT ID_ATR FROM DAT_ATR WHERE IDN_ATR = ? ORDER BY ID_ATR LIMIT 1"),
        {code});
    if (!found.isValid()) {
        // Puts the last settled article back, so that the line and the code box agree again after
        // a failed search.
        line.setValue("COD_ATR", ATR_Ant);
        showCode();
        ui::error(QStringLiteral("No se encontro el Producto"), this);
        return false;
    }
    line.setValue("COD_ATR", found.toInt());
    ATR_Ant = found.toInt();
    // The search covers all sections, so the article found may be missing from the present list.
    // The list is read again before the box has to show it.
    listArticles();
    price(false);
    return true;
}

// A rate above 0 is always enough. Without one, a document in the foreign currency fails at once,
// and any other passes unless the article is priced in dollars.
bool TfrmMan_PFAC2::convertible(int article) const {
    data::Dataset& header = host_.saleHeader();
    if (header.field(kind_.column("TDC_")).asDouble() > 0 || header.field("COD_MND").asInt() == 1)
        return header.field(kind_.column("TDC_")).asDouble() > 0;
    return connection()
               .scalar(QStringLiteral("SELECT PED_ATR FROM DAT_ATR WHERE ID_ATR = ?"), {article})
               .toInt() != 1;
}

// Looks among the document's lines under the working key. The condition is placed into the SQL
// text and must hold exactly one placeholder, since cls is bound last, after key, article and
// section.
bool TfrmMan_PFAC2::repeated(const QString& condition, int article, int section, int cls) const {
    return connection()
        .scalar(QStringLiteral("SELECT 1 FROM %1_DTA WHERE COD_%1 = ? AND COD_ATR = ? AND "
                               "COD_TIP = ? AND %2 LIMIT 1")
                    .arg(kind_.suffix, condition),
                {host_.saleWorkingKey(), article, section, cls})
        .isValid();
}

void TfrmMan_PFAC2::cmdAceptarClick() {
    data::Dataset& line = dataset();
    if (!line.isEditing())
        return;
    auto refuse = [this](const QString& message) { ui::error(message, this); };
    const QString ctd = kind_.column("CTD_");
    const QString pre = kind_.column("PRE_");
    // A quantity is above 0 at the four decimals it is shown with.
    if (TenThousandths(line.field(ctd).asDouble()) <= 0)
        return refuse(QStringLiteral("Tiene que especificar una Cantidad"));
    // Only a price below 0 is refused; a price of 0 is accepted.
    if (line.field(pre).asMoney() < Money())
        return refuse(QStringLiteral("Tiene que especificar un Precio"));
    const int article = line.field("COD_ATR").asInt();
    if (article == 0 || cbxProducto->currentIndex() < 0)
        return refuse(QStringLiteral("Tiene que seleccionar un Producto"));
    if (!convertible(article))
        return refuse(LineRateMessage);
    const int section = line.field("COD_TIP").asInt();
    const int cls = line.field("COD_CLF").asInt();
    const bool isNew = line.state() == data::DatasetState::Insert;
    // An edited line is tested only if its article differs from ATR_Ant; otherwise the query would
    // find the stored line itself and refuse it.
    if (kind_.refusesRepeats && (isNew || article != ATR_Ant)) {
        if (repeated(QStringLiteral("COD_CLF = ?"), article, section, cls))
            return refuse(QStringLiteral(
                "No puede especificar dos veces un mismo Servicio o Pieza de Cambio"));
        // Classification 2 excludes any other classification of the same article in the section,
        // and 1 and 3 each exclude 2. Lines of 1 and 3 may stand together, which the line added
        // below depends on. The second condition repeats COD_CLF only to use the bound cls.
        if (cls == 2
                ? repeated(QStringLiteral("COD_CLF <> ?"), article, section, cls)
                : repeated(QStringLiteral("COD_CLF = 2 AND COD_CLF <> ?"), article, section, cls))
            return refuse(QStringLiteral(
                "No puede especificar dos veces una misma Pieza para Cambio y Reparacion"));
    }
    line.setValue("DSC_ATR", StoredLineDescription(line.field("DSC_ATR").asString()));
    const Money amount = line.field(pre).asMoney();
    // Worked out again here because quantity or price may have been typed over since price() last
    // ran.
    line.setValue(kind_.column("VAL_"), amount.multipliedBy(line.field(ctd).asDouble()));
    line.post();
    // Ends the chain as well: the line added below has classification 3, so accepting it closes
    // the window.
    if (!(isNew && cls == 1)) {
        close();
        return;
    }
    // The replaced piece's spare part, at once.
    setWindowTitle(windowTitle() + QStringLiteral(" - Repuestos"));
    // The host is told before the next line is started, so its totals already include the line
    // just posted.
    host_.saleLinesChanged();
    line.append();
    line.setValue(kind_.column("COD_"), host_.saleWorkingKey());
    line.setValue("COD_TIP", section);
    line.setValue("COD_ATR", article);
    line.setValue("DSC_ATR", QStringLiteral(" "));
    line.setValue(ctd, 0.0);
    line.setValue(pre, Money());
    line.setValue(kind_.column("VAL_"), Money());
    line.setValue("COD_CLF", 3);
    line.setValue("COD_EDM", 0);
    ATR_Ant = article;
    // Called only once article and classification are set, because it prices the line from them.
    // It may also raise the quantity of 0 to the default pieces, and it changes the background.
    cbxClasificacionClick();
    txtCantidad->setFocus();
}

void TfrmMan_PFAC2::closeEvent(QCloseEvent* event) {
    ui::runReportingErrors([this] {
        // An unfinished line is dropped before the host recalculates. Closing during the added
        // classification 3 line therefore loses only that line; the classification 1 line is
        // already posted. Errors are reported inside the handler so that they do not pass through
        // Qt's event handling.
        if (dataset().isEditing())
            dataset().cancel();
        host_.saleLinesChanged();
    });
    EditWindow::closeEvent(event);
}

} // namespace tallora::invoicing
