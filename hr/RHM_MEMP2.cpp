/*
 * Edits one employee, stored or newly hired, on tabbed pages whose controls are bound straight to
 * the shared DAT_EMP row, with five line tables tied to it by COD_EMP. The language flags and the
 * photo are not bound: they are loaded after the document opens and kept in the form until a save.
 * On saving, the flags go into the row before it is posted, then photo and job application are
 * updated by number, the twin copy is written, and the datasets that other windows read are
 * queried again. Lines are added and changed in small dialogs over the same line datasets.
 */
#include "hr/RHM_MEMP2.h"

#include "common/ChangeStamps.h"
#include "data/Command.h"
#include "data/Dataset.h"
#include "hr/DAT_RHM.h"
#include "hr/EmployeePhoto.h"
#include "hr/Employees.h"
#include "hr/LineDialog.h"
#include "hr/RHM_MEN.h"
#include "services/files/SafeFile.h"
#include "ui/DataControls.h"
#include "ui/Dialogs.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tallora::hr {

using namespace tallora;
using data::DatasetState;

namespace {

// A mask has three parts: the pattern, whether its fixed characters are kept in the value (0 no, 1
// yes), and the blank shown for a missing character. So a phone shown as (809)555-1234 is held as
// 8095551234, while a date keeps its slashes.
const QString PhoneMask = QStringLiteral("!\\(999\\)999-9999;0;_");
const QString DateMask = QStringLiteral("!99/99/0000;1;_");
const QString AccountMask = QStringLiteral("9999\\-9999\\-9999\\-9999;0;_");
// The account at the company's bank is one number for the bank file: up to
// the column's 20 digits and nothing else.
const QString CompanyAccountMask = QStringLiteral("99999999999999999999;0;_");

// Makes a text box named after its column. The mask is set before binding, so it is already in
// place when the field's value arrives. The box has no parent yet; the layout it is added to gives
// it one.
ui::LineEdit* Edit(data::Dataset& ds, const char* column, const QString& mask = {}) {
    auto* edit = new ui::LineEdit;
    edit->setObjectName(QString::fromLatin1(column));
    if (!mask.isEmpty())
        edit->setEditMask(mask);
    edit->bind(ds, QString::fromLatin1(column));
    return edit;
}

// Makes a combo that stores the key of the chosen list row in the column and shows the row's text.
// The list is set before binding, so that a stored key can be matched to its text.
ui::LookupCombo* Lookup(data::Dataset& ds, const char* column, data::Dataset& list, const char* key,
                        const char* text) {
    auto* combo = new ui::LookupCombo;
    combo->setObjectName(QString::fromLatin1(column));
    combo->setList(list, QString::fromLatin1(key), QString::fromLatin1(text));
    combo->bind(ds, QString::fromLatin1(column));
    return combo;
}

// Labels and stored codes are paired by position: "Corriente" writes CE and "Ahorro" writes AH. A
// new choice must go at the same place in both lists.
ui::RadioGroup* AccountType(data::Dataset& ds, const char* column, const QString& title) {
    auto* group = new ui::RadioGroup(title);
    group->setObjectName(QString::fromLatin1(column));
    group->setItems({QStringLiteral("Corriente"), QStringLiteral("Ahorro")},
                    {QStringLiteral("CE"), QStringLiteral("AH")});
    group->bind(ds, QString::fromLatin1(column));
    return group;
}

} // namespace

// Builds in a fixed order: pages and bound controls, then the line sets, then the document itself,
// and last the flags and photo, which need an open row. The dataset is the one the employee list
// uses, so the editor works on the row that is current there.
TfrmMan_EMP2::TfrmMan_EMP2(TfrmMen_RHM& main, QWidget* parent)
    : DocumentEditor(*main.data().DAT_EMP, QStringLiteral("ID_EMP"), parent), main_(main) {
    setObjectName(QStringLiteral("frmMan_EMP2"));
    setWindowTitle(QStringLiteral("Empleados"));
    setFixedClientSize(720, 540);
    TRHM_Dat& data = main.data();

    // Held in a member rather than called directly, so the way a file is chosen can be replaced.
    // Whatever stands here must return an empty string for "no file", which both callers take as a
    // cancel.
    choosePhotoFile = [this](bool save) {
        QFileDialog dialog(this, QString(), QString(), QStringLiteral("Bitmaps (*.bmp)"));
        dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        // A name typed without ".bmp" gets it before the dialog asks whether
        // to replace a file: the name it confirms is the one written.
        dialog.setDefaultSuffix(QStringLiteral("bmp"));
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    };

    pctEmpleado = new QTabWidget;
    pctEmpleado->setObjectName(QStringLiteral("pctEmpleado"));
    pctEmpleado->addTab(personalPage(), QStringLiteral("&Datos Personales"));
    pctEmpleado->addTab(jobPage(), QStringLiteral("D&atos Laborales"));
    pctEmpleado->addTab(educationPage(), QStringLiteral("&Educacion"));
    pctEmpleado->addTab(linesPage(grdExperiencia, *data.EMP_DTA2,
                                  {{"EPA_EMP", "Empresa", 140},
                                   {"PAN_EMP", "Puesto", 100},
                                   {"SLA_EMP", "Salario Bruto", 90, data::DisplayFormat::Money},
                                   {"TMP_EMP", "Tiempo Trabajado", 90},
                                   {"NTS_EMP", "Notas", 150},
                                   {"CTO_EMP", "Contacto", 90}}),
                        QStringLiteral("E&xperiencia"));
    pctEmpleado->addTab(linesPage(grdReferencias, *data.EMP_DTA3,
                                  {{"NTS_EMP", "Notas", 400}, {"CTO_EMP", "Contacto", 100}}),
                        QStringLiteral("&Referencias"));
    // Kept in a variable because the button box is added under the navigation row before the page
    // becomes a tab.
    QWidget* comments = linesPage(grdComentarios, *data.EMP_DTA4, {{"NTS_EMP", "Notas", 500}});
    auto* commentBox = new QGroupBox(QStringLiteral("Comentarios"));
    auto* commentButtons = new QHBoxLayout(commentBox);
    // In a row, "Modificar" before "Remover", each with its Alt key.
    const LineButtons comment = MakeLineButtons(
        this, nullptr, [this] { cmdAnadirComentarioClick(); },
        [this] { cmdRemoverComentarioClick(); }, [this] { cmdModificarComentarioClick(); },
        "Comentario");
    comment.add->setText(QStringLiteral("&Añadir"));
    comment.modify->setText(QStringLiteral("&Modificar"));
    comment.remove->setText(QStringLiteral("&Remover"));
    // The expanding policy lets the three buttons share the width of the box instead of keeping
    // the size of their captions.
    for (QToolButton* b : {comment.add, comment.modify, comment.remove}) {
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        commentButtons->addWidget(b);
    }
    // The cast holds because linesPage gives its page a QVBoxLayout; a different layout there
    // would make this line invalid.
    static_cast<QVBoxLayout*>(comments->layout())->addWidget(commentBox);
    pctEmpleado->addTab(comments, QStringLiteral("C&omentarios"));
    fields()->addRow(pctEmpleado);

    // Ties the line tables to the employee through COD_EMP. A name without its own branch falls
    // through to EMP_DTA5, so a further table needs both an entry in the list and a branch.
    for (const char* table : {"EMP_DTA1", "EMP_DTA2", "EMP_DTA3", "EMP_DTA4", "EMP_DTA5"}) {
        const QString name = QString::fromLatin1(table);
        data::Dataset& lines = name == "EMP_DTA1"   ? *data.EMP_DTA1
                               : name == "EMP_DTA2" ? *data.EMP_DTA2
                               : name == "EMP_DTA3" ? *data.EMP_DTA3
                               : name == "EMP_DTA4" ? *data.EMP_DTA4
                                                    : *data.EMP_DTA5;
        addLineSet(lines, name, QStringLiteral("COD_EMP"));
    }
    // Comes after the line sets are registered and before the code below, which reads the row and
    // its state.
    openDocument();

    // The language flags are shown by hand and written back by the save.
    data::Dataset& employee = dataset();
    languages.show(employee);

    // A stored employee's photo, read through the reader's caps.
    if (employee.state() == DatasetState::Edit) {
        // The picture is read from the table by number instead of from the dataset row. A new
        // employee skips this, as the state is not Edit, and starts without a photo.
        const QByteArray stored =
            connection()
                .scalar(QStringLiteral("SELECT IMG_EMP FROM DAT_EMP WHERE ID_EMP = ?"),
                        {employee.field("ID_EMP").asInt()})
                .toByteArray();
        if (!stored.isEmpty()) {
            // Neither outcome sets photoChanged_, so opening and saving an employee leaves the
            // stored picture alone, even one the reader refuses.
            if (ReadPhoto(stored)) {
                photo_ = stored;
                showPhoto();
            } else {
                ui::error(PhotoRefusedMessage, this);
            }
        }
    }
}

TfrmMan_EMP2::~TfrmMan_EMP2() = default;

// Builds the first tab: photo with its menu on the left, personal data, contacts and state on the
// right. The text boxes write through their binding, so nothing here has to be collected at save
// time.
QWidget* TfrmMan_EMP2::personalPage() {
    data::Dataset& ds = dataset();
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);

    auto* left = new QVBoxLayout;
    imgEmpleado = new QLabel;
    imgEmpleado->setObjectName(QStringLiteral("imgEmpleado"));
    imgEmpleado->setFixedSize(130, 150);
    imgEmpleado->setFrameShape(QFrame::Box);
    imgEmpleado->setAlignment(Qt::AlignCenter);
    imgEmpleado->setContextMenuPolicy(Qt::CustomContextMenu);
    ppmImagen = new QMenu(this);
    Abrir1 = ppmImagen->addAction(QStringLiteral("Abrir..."));
    Guardar1 = ppmImagen->addAction(QStringLiteral("Guardar..."));
    Limpiar1 = ppmImagen->addAction(QStringLiteral("Limpiar"));
    connect(Abrir1, &QAction::triggered, this, [this] { AbrirClick(); });
    connect(Guardar1, &QAction::triggered, this, [this] { GuardarClick(); });
    connect(Limpiar1, &QAction::triggered, this, [this] { LimpiarClick(); });
    // The menu is built once, so the state of "Abrir..." is set anew at each opening. A new
    // picture only makes sense while the row is being edited; "Guardar..." just writes a file and
    // does not depend on that.
    connect(imgEmpleado, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        Abrir1->setEnabled(dataset().isEditing());
        ppmImagen->popup(imgEmpleado->mapToGlobal(at));
    });
    left->addWidget(imgEmpleado);
    left->addStretch();
    layout->addLayout(left);

    auto* right = new QVBoxLayout;
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Nombre:"), Edit(ds, "NOM_EMP"));
    form->addRow(QStringLiteral("Apellido:"), Edit(ds, "APE_EMP"));
    auto* address = new ui::Memo;
    address->setObjectName(QStringLiteral("DIR_EMP"));
    address->bind(ds, QStringLiteral("DIR_EMP"));
    address->setFixedHeight(50);
    form->addRow(QStringLiteral("Direccion:"), address);
    // Eleven digits in groups of three, seven and one. 12345678901 is shown as 123-4567890-1 and
    // held without the hyphens, because the second part of the mask is 0.
    form->addRow(QStringLiteral("Cedula:"),
                 Edit(ds, "CDL_EMP", QStringLiteral("999\\-9999999\\-9;0;_")));
    form->addRow(QStringLiteral("Fecha de Nacimiento:"), Edit(ds, "FCHN_EMP", DateMask));
    right->addLayout(form);
    auto* contacts = new QGroupBox(QStringLiteral("Contactos"));
    auto* contactForm = new QFormLayout(contacts);
    contactForm->addRow(QStringLiteral("Telefono1:"), Edit(ds, "TEL1_EMP", PhoneMask));
    contactForm->addRow(QStringLiteral("Telefono2:"), Edit(ds, "TEL2_EMP", PhoneMask));
    contactForm->addRow(QStringLiteral("Celular:"), Edit(ds, "CEL_EMP", PhoneMask));
    contactForm->addRow(QStringLiteral("E-mail:"), Edit(ds, "EML_EMP"));
    right->addWidget(contacts);
    auto* state = new ui::RadioGroup(QStringLiteral("Estado:"));
    state->setObjectName(QStringLiteral("EST_EMP"));
    // Paired by position: "Activo" stores AC and "Inactivo" stores IC.
    state->setItems({QStringLiteral("Activo"), QStringLiteral("Inactivo")},
                    {QStringLiteral("AC"), QStringLiteral("IC")});
    state->bind(ds, QStringLiteral("EST_EMP"));
    right->addWidget(state);
    right->addStretch();
    layout->addLayout(right, 1);
    return page;
}

// Builds the job tab. The five combos store the keys of their list rows, not the names, so
// renaming a department, for example, leaves the employee row unchanged.
QWidget* TfrmMan_EMP2::jobPage() {
    data::Dataset& ds = dataset();
    TRHM_Dat& data = main_.data();
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Departamento:"),
                 Lookup(ds, "COD_DEP", *data.DAT_DEP, "ID_DEP", "NOM_DEP"));
    form->addRow(QStringLiteral("Nomina:"),
                 Lookup(ds, "COD_TIP", *data.NMN_TIP, "ID_TIP", "DSC_TIP"));
    form->addRow(QStringLiteral("Tipo de Pago:"),
                 Lookup(ds, "COD_TPG", *data.EMP_TPG, "ID_TPG", "DSC_TPG"));
    form->addRow(QStringLiteral("Adm. Fondos de Penciones:"),
                 Lookup(ds, "COD_AFP", *data.DAT_AFP, "ID_AFP", "NOM_AFP"));
    form->addRow(QStringLiteral("Adm. Riesgos de Salud:"),
                 Lookup(ds, "COD_ARS", *data.DAT_ARS, "ID_ARS", "NOM_ARS"));
    form->addRow(QStringLiteral("Fecha de Ingreso:"), Edit(ds, "FCH_ENT", DateMask));
    top->addLayout(form, 1);
    auto* money = new QGroupBox(QStringLiteral("Datos Finacieros:"));
    auto* moneyForm = new QFormLayout(money);
    ui::LineEdit* salary = Edit(ds, "SUBR_EMP");
    salary->setDisplayFormat(data::DisplayFormat::Money);
    ui::LineEdit* other = Edit(ds, "OTSU_EMP");
    other->setDisplayFormat(data::DisplayFormat::Money);
    moneyForm->addRow(QStringLiteral("Sueldo Bruto:"), salary);
    moneyForm->addRow(QStringLiteral("Otros Ingresos:"), other);
    top->addWidget(money);
    layout->addLayout(top);

    auto* accounts = new QGroupBox(QStringLiteral("Cuentas Bancarias:"));
    auto* accountForm = new QFormLayout(accounts);
    // Only this account takes a plain run of digits. Accounts B and C use four groups of four and
    // each carries an account type beside it.
    accountForm->addRow(QStringLiteral("Cta. Empresa:"), Edit(ds, "CTA_EMP", CompanyAccountMask));
    auto* b = new QHBoxLayout;
    b->addWidget(Edit(ds, "CTA2_EMP", AccountMask), 1);
    b->addWidget(AccountType(ds, "TCT2_EMP", QStringLiteral("Tipo de Cuenta B:")));
    accountForm->addRow(QStringLiteral("Cta. B:"), b);
    auto* c = new QHBoxLayout;
    c->addWidget(Edit(ds, "CTA3_EMP", AccountMask), 1);
    c->addWidget(AccountType(ds, "TCT3_EMP", QStringLiteral("Tipo de Cuenta C:")));
    accountForm->addRow(QStringLiteral("Cta. C:"), c);
    layout->addWidget(accounts);

    auto* deductions = new QGroupBox(QStringLiteral("Otras Deducciones"));
    grdDeducciones =
        new ui::Grid(*data.EMP_DTA5, {{"DSC_DDC", "Descripcion", 250},
                                      {"TCP_DDC", "Tipo de Calculo", 100},
                                      {"VAL_DDC", "Valor", 100, data::DisplayFormat::Money}});
    grdDeducciones->setObjectName(QStringLiteral("grdDeducciones"));
    // The grid is handed over here, so the returned row already holds grid and buttons and can
    // serve as the layout of the box. The comments tab passes null instead and places the buttons
    // itself.
    deductions->setLayout(MakeLineButtons(
                              this, grdDeducciones, [this] { cmdAnadirDeduccionClick(); },
                              [this] { cmdRemoverDeduccionClick(); },
                              [this] { cmdModificarDeduccionClick(); }, "Deduccion")
                              .row);
    layout->addWidget(deductions, 1);
    return page;
}

// Places the language flags above the studies grid. The same languages object is used in three
// steps: built here, filled by the constructor once the document is open, and stored just before
// the row is posted.
QWidget* TfrmMan_EMP2::educationPage() {
    data::Dataset& ds = dataset();
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(languages.build(ds));
    QWidget* lines = linesPage(grdEducacion, *main_.data().EMP_DTA1,
                               {{"CDE_EMP", "Centro de Estudios", 160},
                                {"NED_EMP", "Nivel o Titulo", 120},
                                {"NTS_EMP", "Notas", 200},
                                {"CTO_EMP", "Contacto", 90}});
    layout->addWidget(lines, 1);
    return page;
}

// Builds a page with a grid and four move buttons over one line dataset. The grid pointer is an
// output: the caller's member is set here, before the page is returned. The constructor relies on
// the vertical layout to add a box to the comments page.
QWidget* TfrmMan_EMP2::linesPage(ui::Grid*& grid, data::Dataset& lines,
                                 const QList<data::GridColumn>& columns) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    grid = new ui::Grid(lines, columns);
    grid->setObjectName(QStringLiteral("grd") + lines.tableName());
    layout->addWidget(grid, 1);
    auto* nav = new QHBoxLayout;
    // The handlers outlive this call, so they copy a pointer to the dataset instead of capturing
    // the local parameter. The dataset must therefore live as long as the buttons.
    data::Dataset* ds = &lines;
    const std::pair<const char*, std::function<void()>> moves[] = {
        {"|<", [ds] { ds->first(); }},
        {"<", [ds] { ds->prior(); }},
        {">", [ds] { ds->next(); }},
        {">|", [ds] { ds->last(); }},
    };
    // The buttons move the dataset's current row, not just the grid's selection, so a later change
    // or removal of a line acts on the row reached here. Each connection keeps its own copy of the
    // function, so the local array may go.
    for (const auto& [caption, move] : moves) {
        auto* button = new QPushButton(QString::fromLatin1(caption));
        button->setFixedWidth(30);
        connect(button, &QPushButton::clicked, this, move);
        nav->addWidget(button);
    }
    nav->addStretch();
    layout->addLayout(nav);
    return page;
}

// Draws whatever photo_ holds, scaled to fit the fixed 130 by 150 label without distortion: a 600
// by 600 picture becomes 130 by 130, one of 300 by 600 becomes 75 by 150. Empty or unreadable
// bytes leave a null pixmap, which clears the label. Only the view is scaled, never photo_.
void TfrmMan_EMP2::showPhoto() {
    QPixmap picture;
    if (const auto image = ReadPhoto(photo_))
        picture = QPixmap::fromImage(*image).scaled(imgEmpleado->size(), Qt::KeepAspectRatio,
                                                    Qt::SmoothTransformation);
    imgEmpleado->setPixmap(picture);
}

// Takes a photo from memory. The bytes are decoded first and a refusal returns false before
// anything changes, so the former photo stays both in the form and on screen.
bool TfrmMan_EMP2::setPhoto(const QByteArray& bytes) {
    const auto image = ReadPhoto(bytes);
    if (!image) {
        ui::error(PhotoRefusedMessage, this);
        return false;
    }
    // Holds the decoded image written out again as a bitmap, not the bytes received, so what is
    // saved comes from an image that was read successfully.
    photo_ = BitmapBytes(*image);
    photoChanged_ = true;
    showPhoto();
    return true;
}

// Loads the "no picture" image from the program folder and marks it as a change. The next save
// thus stores the placeholder as the employee's photo rather than emptying the column. If the file
// cannot be read, the current photo is kept.
bool TfrmMan_EMP2::loadPlaceholder() {
    const QString path =
        QDir(main_.programFolder()).filePath(QStringLiteral("Datos/Imagenes/sinimagen3.bmp"));
    const auto image = ReadPhotoFile(path);
    if (!image) {
        ui::error(PhotoRefusedMessage, this);
        return false;
    }
    photo_ = BitmapBytes(*image);
    photoChanged_ = true;
    showPhoto();
    return true;
}

// Checks the editing state itself, since the menu only disables its item and the method can also
// be called directly. A cancelled dialog or a refused file leaves the photo as it was.
void TfrmMan_EMP2::AbrirClick() {
    if (!dataset().isEditing())
        return;
    const QString file = choosePhotoFile(false);
    if (file.isEmpty())
        return;
    const auto image = ReadPhotoFile(file);
    if (!image) {
        ui::error(PhotoRefusedMessage, this);
        return;
    }
    photo_ = BitmapBytes(*image);
    photoChanged_ = true;
    showPhoto();
}

void TfrmMan_EMP2::GuardarClick() {
    const QString file = choosePhotoFile(true);
    if (file.isEmpty() || photo_.isEmpty())
        return;
    // Under the name the dialog confirmed, a person's picture for its owner alone.
    const QFileInfo chosen(file);
    try {
        // Folder and name are passed apart, and the bytes go out as held in photo_, at full size
        // rather than as scaled for the label. A failed write arrives as an exception and is
        // shown, leaving the form open and unchanged.
        WriteFileWhole(chosen.absolutePath(), chosen.fileName(), photo_, PrivateFileMode);
    } catch (const FileWriteError& e) {
        ui::error(QStringLiteral("No se puede guardar la Imagen: ") + e.message(), this);
    }
}

// The result can be ignored: on failure loadPlaceholder has already shown the message and kept the
// photo.
void TfrmMan_EMP2::LimpiarClick() {
    loadPlaceholder();
}

// Starts the new line before building the dialog, because the dialog's controls work on the
// dataset's current row. The starting values are set in between, so the dialog opens with an empty
// description, no type chosen and a zero amount.
QWidget* TfrmMan_EMP2::cmdAnadirDeduccionClick() {
    TRHM_Dat& data = main_.data();
    data::Dataset& lines = *data.EMP_DTA5;
    startNewLine(lines);
    lines.setValue("DSC_DDC", QString());
    lines.setValue("COD_TCP", 0);
    lines.setValue("VAL_DDC", data::Money());
    // The dialog has no control for this column, so the value set here is the one the line keeps
    // when it closes.
    lines.setValue("COD_EDM", 0);
    auto* dialog =
        new LineDialog(QStringLiteral("Agregar Deducciones"), QStringLiteral("frmMan_DEMP"), lines);
    dialog->addText(QStringLiteral("Descripcion:"), QStringLiteral("DSC_DDC"));
    dialog->addLookup(QStringLiteral("Tipo de Calculo"), QStringLiteral("COD_TCP"), *data.DAT_TCP,
                      QStringLiteral("ID_TCP"), QStringLiteral("DSC_TCP"));
    dialog->addMoney(QStringLiteral("Valor"), QStringLiteral("VAL_DDC"));
    showLineDialog(dialog, lines);
    return dialog;
}

// Uses the same three fields as adding but sets no starting values, which would overwrite the
// stored line. With no line to change, startLineEdit refuses with the given text and no dialog is
// made.
QWidget* TfrmMan_EMP2::cmdModificarDeduccionClick() {
    TRHM_Dat& data = main_.data();
    data::Dataset& lines = *data.EMP_DTA5;
    if (!startLineEdit(lines, QStringLiteral("No Deducciones para Modificar")))
        return nullptr;
    auto* dialog = new LineDialog(QStringLiteral("Modificacion Deducciones"),
                                  QStringLiteral("frmMan_DEMP"), lines);
    dialog->addText(QStringLiteral("Descripcion:"), QStringLiteral("DSC_DDC"));
    dialog->addLookup(QStringLiteral("Tipo de Calculo"), QStringLiteral("COD_TCP"), *data.DAT_TCP,
                      QStringLiteral("ID_TCP"), QStringLiteral("DSC_TCP"));
    dialog->addMoney(QStringLiteral("Valor"), QStringLiteral("VAL_DDC"));
    showLineDialog(dialog, lines);
    return dialog;
}

void TfrmMan_EMP2::cmdRemoverDeduccionClick() {
    removeLine(*main_.data().EMP_DTA5, QStringLiteral("No Deducciones para Remover"),
               QStringLiteral("Esta seguro que quiere remover la Deduccion?"));
}

namespace {

// Shared by adding and changing, so both show the same fields. The chosen person goes to COD_EMP2,
// apart from COD_EMP, which ties the line to the edited employee. The caller passes DAT_EMP2 as
// the list, so the lookup does not touch the DAT_EMP row under edit.
LineDialog* CommentDialog(const QString& caption, data::Dataset& lines, data::Dataset& employees) {
    auto* dialog = new LineDialog(caption, QStringLiteral("frmMan_CMEMP"), lines);
    dialog->addMemo(QStringLiteral("Notas:"), QStringLiteral("NTS_EMP"));
    dialog->addLookup(QStringLiteral("Comentario de:"), QStringLiteral("COD_EMP2"), employees,
                      QStringLiteral("ID_EMP"), QStringLiteral("NOM_EMP"));
    return dialog;
}

} // namespace

// Sets no starting values of its own, unlike a deduction: text and author begin as startNewLine
// leaves them.
QWidget* TfrmMan_EMP2::cmdAnadirComentarioClick() {
    TRHM_Dat& data = main_.data();
    data::Dataset& lines = *data.EMP_DTA4;
    startNewLine(lines);
    LineDialog* dialog =
        CommentDialog(QStringLiteral("Agregar Comentarios"), lines, *data.DAT_EMP2);
    showLineDialog(dialog, lines);
    return dialog;
}

// A null result means there was no comment to edit; the dialog is built only once the line is in
// edit.
QWidget* TfrmMan_EMP2::cmdModificarComentarioClick() {
    TRHM_Dat& data = main_.data();
    data::Dataset& lines = *data.EMP_DTA4;
    if (!startLineEdit(lines, QStringLiteral("No comentarios para editar")))
        return nullptr;
    LineDialog* dialog = CommentDialog(QStringLiteral("Editar Comentarios"), lines, *data.DAT_EMP2);
    showLineDialog(dialog, lines);
    return dialog;
}

void TfrmMan_EMP2::cmdRemoverComentarioClick() {
    removeLine(*main_.data().EMP_DTA4, QStringLiteral("No comentarios para eliminar"),
               QStringLiteral("Esta seguro que quiere eleminar el comentario?"));
}

// The flags must reach the row before it is posted, or the save would write the old ones. The
// state is ignored because new and stored employees are treated alike.
void TfrmMan_EMP2::beforeHeaderPost(DatasetState) {
    languages.store(dataset());
}

// Runs with the employee's number known, so both updates can address their rows by key. The photo
// is written only if it changed, which spares the stored picture on other saves; an empty one is
// written as NULL.
void TfrmMan_EMP2::postEntries(int id, DatasetState) {
    data::Connection& db = connection();
    if (photoChanged_)
        db.exec(QStringLiteral("UPDATE DAT_EMP SET IMG_EMP = ? WHERE ID_EMP = ?"),
                {photo_.isEmpty() ? QVariant() : QVariant(photo_), id});
    // The application the employee was hired from is hired.
    const int application = dataset().field("COD_SLI").asInt();
    // A number of zero or below means there is no application to close. The state is not looked
    // at, so a later save of a row that still carries the number sets FC again and renews the
    // change stamp.
    if (application > 0)
        db.exec(QStringLiteral("UPDATE DAT_SLI SET EST_SLI = 'FC', ") + ChangeStampRenewal() +
                    QStringLiteral(" WHERE ID_SLI = ?"),
                {application});
}

// The state is passed on so that the twin's save can tell a new employee from a changed one.
void TfrmMan_EMP2::mirrorCopy(int id, DatasetState state) {
    SaveEmployeeTwin(connection(), id, state);
}

// DAT_EMP2 feeds the author lookup of the comments and must pick up a new or renamed employee. The
// applications are queried again because the save may have closed one, but not while a row there
// is being edited, as that would disturb the unfinished entry.
void TfrmMan_EMP2::afterSave(int) {
    TRHM_Dat& data = main_.data();
    data.DAT_EMP2->requery();
    if (!data.DAT_SLI->isEditing())
        data.DAT_SLI->requery();
}

} // namespace tallora::hr
