// Every report project of the programs, laid out over rows that hold the
// widest value each of its fields can hold: no text may run past its box or
// off the page, and no two texts of a page may share room. The widest values:
// a text at its column's length (names in capitals; NCF one letter and 18
// digits; phones, cedulas and RNC as their masks write them; account, check
// and card numbers in digits), an amount of 999,999,999.99, a 32-bit key of
// ten digits, a quantity or rate of 99,999.99, a date.

#include "data/Command.h"
#include "data/Connection.h"
#include "data/Money.h"
#include "report/Layout.h"
#include "report/Project.h"
#include "testing/TestInstallation.h"

#include <QDate>
#include <QDir>
#include <QHash>
#include <gtest/gtest.h>
#include <memory>

using namespace tallora::report;
using tallora::data::Money;

namespace {

// What the programs' queries compute under names of their own, as the column
// (TABLE.COLUMN when the name alone is ambiguous) or the value it carries.
const QHash<QString, QString> ComputedFields{
    {"AJR_SPT", "NOM_AJR"},
    {"ATR_DVP", "NOM_ATR"},
    {"ATR_EPT", "NOM_ATR"},
    {"BAN_CBN", "NOM_BAN"},
    {"BAN_PBC", "NOM_BAN"},
    {"CBNC_CHQ", "CTA_CBN"},
    {"CBNC_DPO", "CTA_CBN"},
    {"CBNC_PBC", "CTA_CBN"},
    {"CBNC_PDP", "CTA_CBN"},
    {"CBNC_TCE", "CTA_CBN"},
    {"CBNN_CHQ", "NOM_CBN"},
    {"CBNN_DPO", "NOM_CBN"},
    {"CBNN_PBC", "NOM_CBN"},
    {"CBNN_TCE", "NOM_CBN"},
    {"CCT_NCB", "NOM_CCT"},
    {"CGC_RBS", "DSC_CGC"},
    {"CLS_ACT", "ACT_CLS.DSC_CLS"},
    {"CLS_CTC", "DSC_CSE"},
    {"CLT_FAC", "NOM_CLT"},
    {"CLT2_FAC", "NOM_CLT"},
    {"CLT_NTC", "NOM_CLT"},
    {"CLT_NTD", "NOM_CLT"},
    {"CLT_NTP", "NOM_CLT"},
    {"CND_DVP", "DSC_CND"},
    {"CND_FAC", "DSC_CND"},
    {"CND_NTP", "DSC_CND"},
    {"CSA_ATR", "DSC_CSA"},
    {"CSP_CTC", "NOM_CTC"},
    {"CTA_DRO", "NOM_CTC"},
    {"CTD_TOT", "#quantity"},
    {"DCT_NDB", "NOM_DCT"},
    {"DSC_FAC", "DSC_ATR"},
    {"ART_FAC", "DSC_ATR"},
    {"DSC_NTC", "DSC_ATR"},
    {"EMP_NMN", "#text 81"}, // name, a space and surname
    {"EST2_ACT", "=Desconocido"},
    {"EST_NCF", "=En el minimo"},
    {"FLT_ATR", "#quantity"},
    {"IDN_CTA", "IDN_CTC"},
    {"MES_IT1", "DSC_MES"},
    {"MES_RBS", "DSC_MES"},
    {"MES_RGM", "DSC_MES"},
    {"MND_CHQ", "DSC_MND"},
    {"MND_CLT", "DSC_MND"},
    {"MND_DPO", "DSC_MND"},
    {"MND_DVP", "DSC_MND"},
    {"MND_FAC", "DSC_MND"},
    {"MND_FDC", "DSC_MND"},
    {"MND_PBC", "DSC_MND"},
    {"MND_PDP", "DSC_MND"},
    {"MND_RPP", "DSC_MND"},
    {"MND_TCE", "DSC_MND"},
    {"NCCL_FAC", "NCF_NCF"},
    {"NCCL_NTC", "NCF_NCF"},
    {"NCCL_NTD", "NCF_NCF"},
    {"NCCL_RGM", "NCF_NCF"},
    {"NCF_CNT", "#key"},
    {"PACH_EST", "=X"},
    {"PCHQ_EST", "=X"},
    {"PEFE_EST", "=X"},
    {"PTAR_EST", "=X"},
    {"PNM_NMN", "DSC_PNM"},
    {"PRO_NTC", "NOM_ATR"},
    {"PRO_NTD", "NOM_ATR"},
    {"PRO_NTP", "NOM_ATR"},
    {"PVD_DVP", "NOM_PVD"},
    {"PVD_EPT", "NOM_PVD"},
    {"PVD_FDC", "NOM_PVD"},
    {"RMD_REC", "NOM_CLT"},
    {"RMD_RPP", "NOM_PVD"},
    {"TENT_ATR", "#quantity"},
    {"TSAL_ATR", "#quantity"},
    {"TSLE_ATR", "#quantity"},
    {"TIP_CLT", "DSC_TNCF"},
    {"TIP_LBN", "LBN_TIP.DSC_TIP"},
    {"TIP_NCF", "DSC_TNCF"},
    {"TIP_NMN", "NMN_TIP.DSC_TIP"},
    {"TIP_PBC", "DSC_TPBC"},
    {"TPG_DVP", "DSC_TPG"},
    {"TPG_PDP", "DSC_TPG"},
    {"TPG_RGM", "DSC_TPG"},
    {"TPG_RPP", "DSC_TPG"},
    {"TPO_CTC", "DSC_TCT"},
    {"TPV_PVD", "DSC_TPV"},
    {"UND_ATR", "NOM_UND"},
    {"UND2_ATR", "NOM_UND"},
    {"VHC_FAC", "#text 80"}, // "[plate][make][model][colour]"
    {"VND_NTD", "NOM_VND"},
    {"VND_NTP", "NOM_VND"},
};

// A text of `length` characters as a person's or a firm's name in capitals
// is written: words of capitals between spaces.
QString nameOfLength(int length) {
    static const QString words = QStringLiteral("MARIA DEL CARMEN RODRIGUEZ DE LA CRUZ SANTOS ");
    QString text;
    while (text.size() < length)
        text += words;
    return text.left(length).trimmed().leftJustified(length, QLatin1Char('A'));
}

// The widest text a column of `length` holds, by what the column holds.
QString widestText(const QString& column, int length) {
    const auto shaped = [length](const QString& shape) { return shape.left(length); };
    if (column.startsWith(QLatin1String("NCF")) || column.startsWith(QLatin1String("NCCL")) ||
        column.startsWith(QLatin1String("INC_NCF")))
        return shaped(QStringLiteral("B") + QString(18, QLatin1Char('8')));
    if (column.startsWith(QLatin1String("TEL")) || column.startsWith(QLatin1String("FAX")) ||
        column.startsWith(QLatin1String("CEL")))
        return shaped(QStringLiteral("(809)888-8888"));
    if (column.startsWith(QLatin1String("DCL_")) || column.startsWith(QLatin1String("CDL_")) ||
        column.startsWith(QLatin1String("RNC_")))
        return shaped(QStringLiteral("888-8888888-8"));
    if (column.startsWith(QLatin1String("HRA_")))
        return shaped(QStringLiteral("23:59:59"));
    // Account, check, card and transfer numbers are written in digits.
    if (column.startsWith(QLatin1String("CTA_")) || column.startsWith(QLatin1String("NUM_")) ||
        column.startsWith(QLatin1String("NCHQ_")) || column.startsWith(QLatin1String("NTAR_")) ||
        column.startsWith(QLatin1String("NACH_")))
        return shaped(QString(length, QLatin1Char('8')));
    return nameOfLength(length);
}

// A column of the schema: its type and length.
struct Column {
    QString type;
    int length = 0;
    int precision = 0, scale = 0;
};

QVariant widestOf(const QString& name, const Column& c) {
    if (c.type.contains(QLatin1String("char")) || c.type.contains(QLatin1String("text")))
        return widestText(name, c.length);
    if (c.type == QLatin1String("decimal") && c.precision == 19 && c.scale == 4)
        return QVariant::fromValue(Money::parse(QStringLiteral("999999999.99")));
    if (c.type == QLatin1String("decimal") || c.type == QLatin1String("double") ||
        c.type == QLatin1String("float"))
        return 99999.99;
    if (c.type == QLatin1String("int") || c.type == QLatin1String("bigint") ||
        c.type == QLatin1String("mediumint"))
        return qlonglong(2147483647);
    if (c.type == QLatin1String("smallint"))
        return 65535;
    if (c.type == QLatin1String("tinyint"))
        return 1;
    if (c.type == QLatin1String("date") || c.type == QLatin1String("datetime"))
        return QDate(2026, 12, 28);
    if (c.type == QLatin1String("time"))
        return QStringLiteral("23:59:59");
    return {};
}

class Schema {
public:
    Schema() {
        auto& installation = tallora::testing::TestInstallation::get();
        tallora::data::Connection& db = installation.connection();
        const QString sql = QStringLiteral(
            "SELECT TABLE_NAME, COLUMN_NAME, DATA_TYPE, COALESCE(CHARACTER_MAXIMUM_LENGTH, 0), "
            "COALESCE(NUMERIC_PRECISION, 0), COALESCE(NUMERIC_SCALE, 0) FROM "
            "information_schema.COLUMNS WHERE TABLE_SCHEMA = ?");
        tallora::data::Command q(db, sql);
        q.bind(installation.mainDatabase()).exec();
        while (q.next()) {
            const QString table = q.value(0).toString().toUpper();
            const QString name = q.value(1).toString().toUpper();
            const Column c{q.value(2).toString().toLower(), q.value(3).toInt(), q.value(4).toInt(),
                           q.value(5).toInt()};
            qualified_.insert(table + QLatin1Char('.') + name, c);
            // The same name in several tables: the widest.
            auto it = byName_.find(name);
            if (it == byName_.end() || c.length > it->length)
                byName_.insert(name, c);
        }
    }

    // The widest value `field` holds, printed in `format`; invalid when the
    // check does not know the field.
    QVariant widest(const QString& field, tallora::data::DisplayFormat format) const {
        using tallora::data::DisplayFormat;
        const QString name = field.toUpper();
        const QString computed = ComputedFields.value(name);
        if (computed.startsWith(QLatin1Char('=')))
            return computed.mid(1);
        if (computed == QLatin1String("#quantity"))
            return 99999.99;
        if (computed == QLatin1String("#key"))
            return qlonglong(2147483647);
        if (computed.startsWith(QLatin1String("#text ")))
            return nameOfLength(computed.mid(6).toInt());
        const QString column = computed.isEmpty() ? name : computed;
        if (qualified_.contains(column))
            return widestOf(column.section(QLatin1Char('.'), 1), qualified_.value(column));
        if (byName_.contains(column))
            return widestOf(column, byName_.value(column));
        // Amounts and dates the queries work out.
        if (format == DisplayFormat::Money)
            return QVariant::fromValue(Money::parse(QStringLiteral("999999999.99")));
        if (format == DisplayFormat::Rate)
            return 99999.99;
        if (format == DisplayFormat::Date)
            return QDate(2026, 12, 28);
        return {};
    }

private:
    QHash<QString, Column> qualified_, byName_;
};

// The fields each connection of a project is asked for.
struct Uses {
    QHash<QString, QStringList> fields; // connection (upper case) -> fields
    QHash<QString, QString> spelling;   // connection (upper case) -> as the project writes it
    QHash<QString, tallora::data::DisplayFormat> formats; // "CONNECTION.FIELD" -> as printed

    void add(const QString& connection, const QString& field,
             tallora::data::DisplayFormat format = tallora::data::DisplayFormat::Plain) {
        if (connection.isEmpty() || field.isEmpty())
            return;
        const QString key = connection.toUpper();
        spelling.insert(key, connection);
        QStringList& list = fields[key];
        if (!list.contains(field, Qt::CaseInsensitive))
            list << field;
        if (format != tallora::data::DisplayFormat::Plain)
            formats.insert(key + QLatin1Char('.') + field.toUpper(), format);
    }
    void addBand(const Band& band, const QString& own) {
        for (const Item& item : band.items) {
            const QString connection = item.connection.isEmpty() ? own : item.connection;
            if (item.kind == ItemKind::Field || item.kind == ItemKind::Sum)
                add(connection, item.name, item.format);
            else if (item.kind == ItemKind::Count)
                spelling.insert(connection.toUpper(), connection);
        }
    }
    void addDetail(const Detail& detail, const QString& master) {
        spelling.insert(detail.connection.toUpper(), detail.connection);
        fields[detail.connection.toUpper()];
        add(master, detail.masterKey);
        add(detail.connection, detail.detailKey);
        for (const Group& group : detail.groups) {
            add(detail.connection, group.field);
            addBand(group.header, detail.connection);
            addBand(group.footer, detail.connection);
        }
        for (const Band* band : {&detail.header, &detail.footer, &detail.row})
            addBand(*band, detail.connection);
        for (const Detail& child : detail.children)
            addDetail(child, detail.connection);
    }
};

QString describe(const PageItem& item) {
    return QStringLiteral("\"%1\" at (%2, %3) %4 x %5 mm")
        .arg(item.text.left(40))
        .arg(item.rect.left(), 0, 'f', 1)
        .arg(item.rect.top(), 0, 'f', 1)
        .arg(item.rect.width(), 0, 'f', 1)
        .arg(item.rect.height(), 0, 'f', 1);
}

// What is wrong on the laid-out pages: texts wider than their box, texts
// past the page's margins, texts whose boxes overlap.
QStringList faultsOf(const Document& document) {
    constexpr double tolerance = 0.05; // mm
    QStringList faults;
    const QRectF paper(QPointF(0, 0), document.sizeMm);
    const QRectF printable = paper.marginsRemoved(document.margins);
    for (int p = 0; p < document.pageCount(); ++p) {
        std::vector<const PageItem*> texts;
        for (const PageItem& item : document.pages[size_t(p)].items)
            if (item.kind == PageItem::Kind::Text)
                texts.push_back(&item);
        for (size_t i = 0; i < texts.size(); ++i) {
            const PageItem& a = *texts[i];
            const double width = textWidth(a.text, a.font);
            if (width > a.rect.width() + tolerance)
                faults << QStringLiteral("page %1: %2 needs %3 mm")
                              .arg(p + 1)
                              .arg(describe(a))
                              .arg(width, 0, 'f', 1);
            // Within the margins, but for a millimetre a page of another size leaves.
            if (!printable.adjusted(-1, -1, 1, 1).contains(a.rect))
                faults << QStringLiteral("page %1: %2 leaves the page").arg(p + 1).arg(describe(a));
            for (size_t j = i + 1; j < texts.size(); ++j) {
                const QRectF both = a.rect.intersected(texts[j]->rect);
                if (both.width() > tolerance && both.height() > tolerance)
                    faults << QStringLiteral("page %1: %2 overlaps %3")
                                  .arg(p + 1)
                                  .arg(describe(a), describe(*texts[j]));
            }
        }
    }
    return faults;
}

TEST(ReportProjects, NoTextIsCutOrOverprintedWithTheWidestValues) {
    const Schema schema;
    const QDir dir(QStringLiteral(REPORT_PROJECTS));
    const QStringList files = dir.entryList({QStringLiteral("*.rav")}, QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        const Project project = loadProject(dir.filePath(file));
        Uses uses;
        for (const Band* band :
             {&project.title, &project.pageHeader, &project.summary, &project.pageFooter})
            uses.addBand(*band, {});
        for (const Detail& detail : project.details)
            uses.addDetail(detail, {});

        Bindings bindings;
        QStringList unknown;
        for (auto it = uses.fields.begin(); it != uses.fields.end(); ++it) {
            auto rows = std::make_shared<TableConnection>(it.value());
            QVariantList first, second;
            for (const QString& field : it.value()) {
                const QVariant value = schema.widest(
                    field, uses.formats.value(it.key() + QLatin1Char('.') + field.toUpper()));
                if (!value.isValid())
                    unknown << field;
                first << value;
                // A second row under the first, its amounts 0 so that sums
                // stay within what an amount holds.
                second << (value.userType() == qMetaTypeId<Money>() ? QVariant::fromValue(Money())
                                                                    : value);
            }
            rows->addRow(first);
            rows->addRow(second);
            bindings.connections.insert(uses.spelling.value(it.key()), rows);
        }
        if (!unknown.isEmpty()) {
            ADD_FAILURE() << "no widest value known for "
                          << unknown.join(QStringLiteral(", ")).toStdString();
            continue;
        }
        const Document document = layOut(project, bindings);
        const QStringList faults = faultsOf(document);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    }
}

} // namespace
