/*
 * Edits one job application: the header fields are bound to the current DAT_SLI row, and three
 * sets of lines have a grid and a dialog each. The number 0, 1 or 2 picks the line set throughout,
 * selecting its dataset, texts and dialog. A line button first puts the line dataset in insert or
 * edit state and then opens the dialog over it. On saving, checkDocument tests the name and
 * beforeHeaderPost moves the language boxes into the row before it is written.
 */
#include "hr/RHM_MSLI2.h"

#include "data/Dataset.h"
#include "hr/DAT_RHM.h"
#include "hr/LineDialog.h"
#include "hr/RHM_MEN.h"
#include "ui/DataControls.h"
#include "ui/Dialogs.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tallora::hr {

using namespace tallora;
using data::DatasetState;

namespace {

// Makes a text box bound to one column and named after it, so the column name is also the name by
// which the widget can be found. It has no parent yet; the form layout that receives it gives it
// one. An empty mask leaves free text.
ui::LineEdit* Edit(data::Dataset& ds, const char* column, const QString& mask = {}) {
    auto* edit = new ui::LineEdit;
    edit->setObjectName(QString::fromLatin1(column));
    if (!mask.isEmpty())
        edit->setEditMask(mask);
    edit->bind(ds, QString::fromLatin1(column));
    return edit;
}

// The texts of the line buttons, by line set.
struct LineTexts {
    QString addCaption, editCaption, editEmpty, removeEmpty, removeQuestion;
};

// The position is the line set number, so the order must match lineData: SLI_DTA1, SLI_DTA2,
// SLI_DTA3. A new line set needs an entry here as well, since the click methods index this table
// without a range check.
const LineTexts Texts[] = {
    {"Agregar Referencias Educactivas", "Editar Referencias Educactivas",
     "No hay referencias laborales para editar", "No hay referencias laborales para eliminar",
     "Esta seguro que quiere eleminar la referencia?"},
    {"Agregar Experiencia Laboral", "Experiencia Laboral",
     "No hay experiencias laborales para editar", "No hay experiencias laborales para eliminar",
     "Esta seguro que quiere eleminar la experiencia laboral?"},
    {"Agregar Referencias", "Editar Referencias", "No hay referencias para editar",
     "No hay referencias para eliminar", "Esta seguro que quiere eleminar la referencia?"},
};

} // namespace

// Expects DAT_SLI to be in insert or edit state already; nothing here starts the edit. The pages
// are built first, then the line sets are registered, then the document is opened.
TfrmMan_SLI2::TfrmMan_SLI2(TfrmMen_RHM& main, QWidget* parent)
    : DocumentEditor(*main.data().DAT_SLI, QStringLiteral("ID_SLI"), parent), main_(main) {
    setObjectName(QStringLiteral("frmMan_SLI2"));
    setWindowTitle(QStringLiteral("Solicitudes de Empleo"));
    setFixedClientSize(600, 440);
    data::Dataset& ds = dataset();
    const QString phone = QStringLiteral("!\\(999\\)999-9999;0;_");

    pctSolicitud = new QTabWidget;
    pctSolicitud->setObjectName(QStringLiteral("pctSolicitud"));

    auto* personal = new QWidget;
    auto* personalLayout = new QVBoxLayout(personal);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Nombre:"), Edit(ds, "NOM_SLI"));
    form->addRow(QStringLiteral("Apellido:"), Edit(ds, "APE_SLI"));
    auto* address = new ui::Memo;
    address->setObjectName(QStringLiteral("DIR_SLI"));
    address->bind(ds, QStringLiteral("DIR_SLI"));
    address->setFixedHeight(50);
    form->addRow(QStringLiteral("Direccion:"), address);
    form->addRow(QStringLiteral("Cedula:"),
                 Edit(ds, "CDL_SLI", QStringLiteral("999\\-9999999\\-9;0;_")));
    form->addRow(QStringLiteral("Fecha de Nacimiento:"),
                 Edit(ds, "FCHN_SLI", QStringLiteral("!99/99/0000;1;_")));
    personalLayout->addLayout(form);
    auto* contacts = new QGroupBox(QStringLiteral("Contactos"));
    auto* contactForm = new QFormLayout(contacts);
    contactForm->addRow(QStringLiteral("Telefono1:"), Edit(ds, "TEL1_SLI", phone));
    contactForm->addRow(QStringLiteral("Telefono2:"), Edit(ds, "TEL2_SLI", phone));
    contactForm->addRow(QStringLiteral("Celular:"),
                        Edit(ds, "CEL_SLI", QStringLiteral("!\\1(999\\)999-9999;0;_")));
    contactForm->addRow(QStringLiteral("E-mail:"), Edit(ds, "EML_SLI"));
    personalLayout->addWidget(contacts);
    personalLayout->addStretch();
    pctSolicitud->addTab(personal, QStringLiteral("&Datos Personales"));

    auto* education = new QWidget;
    auto* educationLayout = new QVBoxLayout(education);
    // The boxes must be built before languages.show fills them at the end of the constructor.
    educationLayout->addWidget(languages.build(ds));
    educationLayout->addWidget(linesPage(0, grdEducacion,
                                         {{"CDE_SLI", "Centro de Estudios", 150},
                                          {"NED_SLI", "Nivel o Titulo", 110},
                                          {"NTS_SLI", "Notas", 180},
                                          {"CTO_SLI", "Contacto", 90}}),
                               1);
    pctSolicitud->addTab(education, QStringLiteral("&Educacion"));
    pctSolicitud->addTab(linesPage(1, grdExperiencia,
                                   {{"EPA_SLI", "Empresa", 120},
                                    {"PAN_SLI", "Puesto", 90},
                                    {"SLA_SLI", "Salario Bruto", 90, data::DisplayFormat::Money},
                                    {"TMP_SLI", "Tiempo Trabajado", 80},
                                    {"NTS_SLI", "Notas", 120},
                                    {"CTO_SLI", "Contacto", 80}}),
                         QStringLiteral("E&xperiencia"));
    pctSolicitud->addTab(
        linesPage(2, grdReferencias, {{"NTS_SLI", "Notas", 380}, {"CTO_SLI", "Contacto", 100}}),
        QStringLiteral("&Referencias"));
    fields()->addRow(pctSolicitud);

    TRHM_Dat& data = main.data();
    // All three sets are registered with COD_SLI as the column that ties a line to its
    // application, and before openDocument, so that the document is opened with its lines known.
    addLineSet(*data.SLI_DTA1, QStringLiteral("SLI_DTA1"), QStringLiteral("COD_SLI"));
    addLineSet(*data.SLI_DTA2, QStringLiteral("SLI_DTA2"), QStringLiteral("COD_SLI"));
    addLineSet(*data.SLI_DTA3, QStringLiteral("SLI_DTA3"), QStringLiteral("COD_SLI"));
    openDocument();

    // Copies the languages of the row into the boxes. Its counterpart is the store call in
    // beforeHeaderPost; a language column added to one side must be added to the other.
    languages.show(ds);
}

// Builds the page of one line set and hands the new grid back through the reference, which sets
// the public member of the caller. The buttons capture the set number by value, because the
// parameter is gone by the time they are clicked.
QWidget* TfrmMan_SLI2::linesPage(int lines, ui::Grid*& grid,
                                 const QList<data::GridColumn>& columns) {
    auto* page = new QWidget;
    const QString table = lineData(lines).tableName();
    grid = new ui::Grid(lineData(lines), columns);
    grid->setObjectName(QStringLiteral("grd") + table);
    // MakeLineButtons takes the actions in the order add, remove, edit; all three have the same
    // shape, so a swap would compile and delete where the user meant to edit. The text from
    // qPrintable lives only until the end of this statement.
    page->setLayout(MakeLineButtons(
                        this, grid, [this, lines] { cmdAnadirClick(lines); },
                        [this, lines] { cmdRemoverClick(lines); },
                        [this, lines] { cmdModificarClick(lines); }, qPrintable(table))
                        .row);
    return page;
}

// Any number other than 0 or 1 gives the third set, so a wrong number is not noticed here. Callers
// must keep to 0 through 2, the range of Texts.
data::Dataset& TfrmMan_SLI2::lineData(int lines) const {
    TRHM_Dat& data = main_.data();
    return lines == 0 ? *data.SLI_DTA1 : lines == 1 ? *data.SLI_DTA2 : *data.SLI_DTA3;
}

// Builds the dialog for one line set over its current row, which the caller must already have put
// in insert or edit state. The fields are added in the order they are to appear. NTS_SLI and
// CTO_SLI occur in all three sets, but each dialog reaches only the dataset in row.
QWidget* TfrmMan_SLI2::lineDialog(int lines, const QString& caption) {
    data::Dataset& row = lineData(lines);
    LineDialog* dialog = nullptr;
    if (lines == 0) {
        dialog = new LineDialog(QStringLiteral("Referencias Educativas"),
                                QStringLiteral("frmMan_EDSLI"), row);
        dialog->addText(QStringLiteral("Centro de Estudios:"), QStringLiteral("CDE_SLI"));
        dialog->addText(QStringLiteral("Nivel o Titulo:"), QStringLiteral("NED_SLI"));
        dialog->addMemo(QStringLiteral("Notas:"), QStringLiteral("NTS_SLI"));
        dialog->addText(QStringLiteral("Contacto:"), QStringLiteral("CTO_SLI"), ContactMask);
    } else if (lines == 1) {
        dialog = new LineDialog(QStringLiteral("Experiencia Laboral"),
                                QStringLiteral("frmMan_EXSLI"), row);
        // The fields added up to endGroup go into this titled box; the notes and the contact
        // follow outside it.
        dialog->beginGroup(QStringLiteral("Datos de la Empresa o Negocio:"));
        dialog->addText(QStringLiteral("Empresa:"), QStringLiteral("EPA_SLI"));
        dialog->addText(QStringLiteral("Puesto:"), QStringLiteral("PAN_SLI"));
        dialog->addMoney(QStringLiteral("Salario Bruto:"), QStringLiteral("SLA_SLI"));
        dialog->addText(QStringLiteral("Tiempo Trabajado:"), QStringLiteral("TMP_SLI"));
        dialog->endGroup();
        dialog->addMemo(QStringLiteral("Notas:"), QStringLiteral("NTS_SLI"));
        dialog->addText(QStringLiteral("Contacto:"), QStringLiteral("CTO_SLI"), ContactMask);
    } else {
        dialog = new LineDialog(QStringLiteral("Referencias"), QStringLiteral("frmMan_RFSLI"), row);
        dialog->addMemo(QStringLiteral("Notas:"), QStringLiteral("NTS_SLI"));
        dialog->addText(QStringLiteral("Contacto:"), QStringLiteral("CTO_SLI"), ContactMask);
    }
    dialog->setWindowTitle(caption);
    showLineDialog(dialog, row);
    return dialog;
}

// The new line is started before the dialog is built, so the fields bind to the empty row and not
// to the line that was current.
QWidget* TfrmMan_SLI2::cmdAnadirClick(int lines) {
    startNewLine(lineData(lines));
    return lineDialog(lines, Texts[lines].addCaption);
}

QWidget* TfrmMan_SLI2::cmdModificarClick(int lines) {
    if (!startLineEdit(lineData(lines), Texts[lines].editEmpty))
        return nullptr;
    return lineDialog(lines, Texts[lines].editCaption);
}

void TfrmMan_SLI2::cmdRemoverClick(int lines) {
    removeLine(lineData(lines), Texts[lines].removeEmpty, Texts[lines].removeQuestion);
}

// Both names are required, and blanks alone count as empty: "Ana" with a surname of two spaces is
// refused with the message. Other fields, such as the identity number and the birth date, are not
// tested here.
bool TfrmMan_SLI2::checkDocument() {
    data::Dataset& ds = dataset();
    if (ds.field("NOM_SLI").asString().trimmed().isEmpty() ||
        ds.field("APE_SLI").asString().trimmed().isEmpty()) {
        ui::error(QStringLiteral("Tiene que especificar el Nombre y/o Apellido"), this);
        return false;
    }
    return true;
}

// The boxes must reach the row before the header is posted, or the languages chosen would miss
// that write. The state is ignored because new and edited applications are treated alike.
void TfrmMan_SLI2::beforeHeaderPost(DatasetState) {
    languages.store(dataset());
}

} // namespace tallora::hr
