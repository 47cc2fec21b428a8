/*
 * Builds the editing form of one register, header boxes above a grid of employee lines, and opens
 * new registers. The RegisterKind passed in supplies column names, captions and the choice between
 * hours and money, so one form serves both kinds. OpenNewRegister appends and fills a header row
 * first; the constructor then binds its boxes to that current row. The add, remove and modify
 * actions, reached by buttons or by keys in the grid, share the lines dataset and do nothing while
 * a line is already being edited. checkDocument refuses a register that has no lines.
 */
#include "payroll/RegisterEditor.h"

#include "data/Formats.h"
#include "payroll/RegisterLineEditor.h"
#include "ui/DataControls.h"
#include "ui/Dialogs.h"
#include <QAction>
#include <QDate>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace tallora::payroll {

using namespace tallora;

// The base class is built before main_ and kind_, so HeaderOf takes the constructor's parameters.
// kind_ and lines_ are references: the kind and the dataset must outlive the form.
RegisterEditor::RegisterEditor(PayrollContext main, const RegisterKind& kind, QWidget* parent)
    : DocumentEditor(HeaderOf(main, kind), KindText(kind.key), parent), main_(main), kind_(kind),
      lines_(LinesOf(main, kind)) {
    setObjectName(QStringLiteral("frmMan_") + KindText(kind.name) + QLatin1Char('2'));
    setWindowTitle(kind.editor);
    setClientSize(520, 380);
    data::Dataset& header = dataset();
    txtCodigo = new ui::LineEdit;
    txtCodigo->setObjectName(QStringLiteral("txtCodigo"));
    txtCodigo->bind(header, KindText(kind.key));
    txtCodigo->setReadOnly(true);
    txtFecha = new ui::LineEdit;
    txtFecha->setObjectName(QStringLiteral("txtFecha"));
    txtFecha->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    txtFecha->bind(header, KindText(kind.date));
    fields()->addRow(QStringLiteral("Codigo:"), txtCodigo);
    fields()->addRow(QStringLiteral("Fecha:"), txtFecha);
    // Overtime registers name PRY_NHE here; advances leave it empty, and cbxProyecto then stays
    // null, so test the pointer before using it.
    if (!kind.project.isEmpty()) {
        // The project box has no list to choose from.
        cbxProyecto = new ui::LookupCombo;
        cbxProyecto->setObjectName(QStringLiteral("cbxProyecto"));
        cbxProyecto->bind(header, kind.project);
        fields()->addRow(QStringLiteral("Proyecto:"), cbxProyecto);
    }
    // Advances show code, name and amount. Overtime shows name, hours (CNT_NHE) and a separate
    // amount (VAL_NHE).
    QList<data::GridColumn> columns;
    if (kind.money)
        columns << data::GridColumn{"COD_EMP", "Empleado", 70};
    columns << data::GridColumn{kind.employeeName, "Empleado", 220};
    if (kind.money)
        columns << data::GridColumn{kind.value, "Valor", 100, data::DisplayFormat::Money};
    else
        columns << data::GridColumn{kind.value, "Cant. Horas", 80}
                << data::GridColumn{"VAL_NHE", "Valor", 100, data::DisplayFormat::Money};
    grdDatos = new ui::Grid(lines_, columns);
    grdDatos->setObjectName(QStringLiteral("grdDatos"));
    grdDatos->installEventFilter(this);
    cmdAnadir = new QPushButton(QStringLiteral("Añadir"));
    cmdRemover = new QPushButton(QStringLiteral("Remover"));
    cmdModificar = new QPushButton(QStringLiteral("Modificar"));
    connect(cmdAnadir, &QPushButton::clicked, this, [this] { cmdAnadirClick(); });
    connect(cmdRemover, &QPushButton::clicked, this, [this] { cmdRemoverClick(); });
    connect(cmdModificar, &QPushButton::clicked, this, [this] { cmdModificarClick(); });
    auto* row = new QHBoxLayout;
    row->addWidget(grdDatos, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdAnadir);
    buttons->addWidget(cmdRemover);
    buttons->addWidget(cmdModificar);
    buttons->addStretch();
    row->addLayout(buttons);
    fields()->addRow(row);
    memNotas = new ui::Memo;
    memNotas->setObjectName(QStringLiteral("memNotas"));
    memNotas->bind(header, KindText(kind.notes));
    fields()->addRow(QStringLiteral("Notas:"), memNotas);
    // For overtime this ties the staged lines to NHE_DTA through COD_NHE. The document is opened
    // last, when the boxes are bound and the line set is known.
    addLineSet(lines_, KindText(kind.lineTable), KindText(kind.lineKey));
    openDocument();
}

// Acts on the key's release and returns true for F5, F6 and F7, which ends their handling here;
// other keys and other widgets' events go on to the base class.
bool RegisterEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grdDatos && event->type() == QEvent::KeyRelease) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_F5:
            cmdAnadirClick();
            return true;
        case Qt::Key_F6:
            cmdRemoverClick();
            return true;
        case Qt::Key_F7:
            cmdModificarClick();
            return true;
        default:
            break;
        }
    }
    return DocumentEditor::eventFilter(watched, event);
}

// The current line must already be in insert or edit state, as both callers see to, because the
// dialog's boxes work on that row and its accept posts it.
RegisterLineEditor* RegisterEditor::openLine(const QString& caption) {
    auto* editor = new RegisterLineEditor(main_, kind_, lines_);
    editor->setWindowTitle(caption);
    showLineDialog(editor, lines_);
    return editor;
}

RegisterLineEditor* RegisterEditor::cmdAnadirClick() {
    if (lines_.isEditing())
        return nullptr;
    startNewLine(lines_);
    // The zeros double as "not filled in": the line editor refuses employee 0 and a value of 0, so
    // an untouched new line cannot be accepted.
    lines_.setValue("COD_EMP", 0);
    lines_.setValue(KindText(kind_.value), 0);
    if (!kind_.money)
        lines_.setValue("VAL_NHE", 0);
    lines_.setValue("COD_EDM", 0);
    return openLine(QStringLiteral("Empleados - Añadir"));
}

RegisterLineEditor* RegisterEditor::cmdModificarClick() {
    if (lines_.isEditing())
        return nullptr;
    // With no line to edit, startLineEdit gets the message to show and its false result ends the
    // action before a dialog is built.
    if (!startLineEdit(lines_, QStringLiteral("No hay Empleados para MODIFICAR")))
        return nullptr;
    return openLine(QStringLiteral("Empleados - Modificar"));
}

void RegisterEditor::cmdRemoverClick() {
    if (lines_.isEditing())
        return;
    removeLine(lines_, QStringLiteral("No hay Empleados para REMOVER"));
}

bool RegisterEditor::checkDocument() {
    if (lines_.isEmpty()) {
        ui::error(QStringLiteral("No se han Detallado Empleados para Registrar"), this);
        return false;
    }
    return true;
}

// Returns null and changes nothing when the header dataset is already in edit, since append would
// disturb that row. Otherwise the row must be appended and filled before the editor is built on
// it.
RegisterEditor* OpenNewRegister(PayrollContext main, const RegisterKind& kind, QAction* item) {
    data::Dataset& header = HeaderOf(main, kind);
    if (header.isEditing())
        return nullptr;
    header.append();
    header.setValue("IDC_DOC", 0);
    header.setValue(KindText(kind.date), QDate::currentDate());
    header.setValue(KindText(kind.notes), QString());
    header.setValue("COD_EDM", 0);
    auto* editor = new RegisterEditor(main, kind);
    editor->setWindowTitle(kind.creation);
    editor->setOpenedBy(item);
    main.context().showChild(editor);
    return editor;
}

} // namespace tallora::payroll
