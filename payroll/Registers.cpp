#include "payroll/Registers.h"

#include "data/Command.h"
#include "data/Formats.h"
#include "payroll/DAT_NOM.h"
#include "ui/DataControls.h"
#include "ui/Dialogs.h"

#include <QAction>
#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace tallora::payroll {

using namespace tallora;

namespace {

QString S(const char* text) {
    return QString::fromLatin1(text);
}

data::Dataset& HeaderOf(PayrollContext main, const RegisterKind& kind) {
    TNom_Dat& d = main.data();
    return S(kind.table) == QStringLiteral("DAT_NHE") ? *d.DAT_NHE : *d.DAT_ADEM;
}

data::Dataset& LinesOf(PayrollContext main, const RegisterKind& kind) {
    TNom_Dat& d = main.data();
    return S(kind.table) == QStringLiteral("DAT_NHE") ? *d.NHE_DTA : *d.ADEM_DTA;
}

} // namespace

const RegisterKind& OvertimeRegisters() {
    static const RegisterKind kind{
        "DAT_NHE",
        "ID_NHE",
        "NHE_DTA",
        "COD_NHE",
        "FCH_NHE",
        "NOT_NHE",
        "EMP_NHE",
        "CNT_NHE",
        false,
        "Cant. Horas:",
        "NHE",
        QStringLiteral("Mantenimiento - Registro de Horas Extras"),
        QStringLiteral("Registro de Horas Extras"),
        QStringLiteral("Registro de Horas Extras - Creacion"),
        QStringLiteral("Registro de Horas Extras - Edicion"),
        QStringLiteral("Buscar - Horas Extras"),
        QStringLiteral("No hay Registros de Horas Extras para EDITAR"),
        QStringLiteral("No hay Registros de Horas Extras para ELIMINAR"),
        QStringLiteral("Esta seguro que quiere eleminar este Registro de Horas Extras?"),
        QStringLiteral("PRY_NHE"),
    };
    return kind;
}

const RegisterKind& Advances() {
    static const RegisterKind kind{
        "DAT_ADEM",
        "ID_ADEM",
        "ADEM_DTA",
        "COD_ADEM",
        "FCH_ADEM",
        "NOT_ADEM",
        "EMP_ADEM",
        "VAL_ADEM",
        true,
        "Valor:",
        "ADEM",
        QStringLiteral("Mantenimiento - Adelantos"),
        QStringLiteral("Adelantos"),
        QStringLiteral("Adelantos - Creacion"),
        QStringLiteral("Adelantos - Edicion"),
        QStringLiteral("Buscar - Adelantos"),
        QStringLiteral("No hay Adelantos para EDITAR"),
        QStringLiteral("No hay Adelantos para ELIMINAR"),
        QStringLiteral("Esta seguro que quiere eleminar este Adelantos?"),
        QString(),
    };
    return kind;
}

RegisterEditor::RegisterEditor(PayrollContext main, const RegisterKind& kind, QWidget* parent)
    : DocumentEditor(HeaderOf(main, kind), S(kind.key), parent), main_(main), kind_(kind),
      lines_(LinesOf(main, kind)) {
    setObjectName(QStringLiteral("frmMan_") + S(kind.name) + QLatin1Char('2'));
    setWindowTitle(kind.editor);
    setClientSize(520, 380);
    data::Dataset& header = dataset();
    txtCodigo = new ui::LineEdit;
    txtCodigo->setObjectName(QStringLiteral("txtCodigo"));
    txtCodigo->bind(header, S(kind.key));
    txtCodigo->setReadOnly(true);
    txtFecha = new ui::LineEdit;
    txtFecha->setObjectName(QStringLiteral("txtFecha"));
    txtFecha->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    txtFecha->bind(header, S(kind.date));
    fields()->addRow(QStringLiteral("Codigo:"), txtCodigo);
    fields()->addRow(QStringLiteral("Fecha:"), txtFecha);
    if (!kind.project.isEmpty()) {
        // The project box has no list to choose from.
        cbxProyecto = new ui::LookupCombo;
        cbxProyecto->setObjectName(QStringLiteral("cbxProyecto"));
        cbxProyecto->bind(header, kind.project);
        fields()->addRow(QStringLiteral("Proyecto:"), cbxProyecto);
    }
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
    memNotas->bind(header, S(kind.notes));
    fields()->addRow(QStringLiteral("Notas:"), memNotas);
    addLineSet(lines_, S(kind.lineTable), S(kind.lineKey));
    openDocument();
}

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
    lines_.setValue("COD_EMP", 0);
    lines_.setValue(S(kind_.value), 0);
    if (!kind_.money)
        lines_.setValue("VAL_NHE", 0);
    lines_.setValue("COD_EDM", 0);
    return openLine(QStringLiteral("Empleados - Añadir"));
}

RegisterLineEditor* RegisterEditor::cmdModificarClick() {
    if (lines_.isEditing())
        return nullptr;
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

RegisterLineEditor::RegisterLineEditor(PayrollContext main, const RegisterKind& kind,
                                       data::Dataset& lines, QWidget* parent)
    : ChildWindow(parent), kind_(kind), lines_(lines) {
    setObjectName(QStringLiteral("frmMan_E") + S(kind.name) + QLatin1Char('2'));
    setWindowTitle(QStringLiteral("Empleados"));
    setFixedClientSize(400, 110);
    cbxEmpleado = new ui::LookupCombo;
    cbxEmpleado->setObjectName(QStringLiteral("cbxEmpleado"));
    cbxEmpleado->setList(*main.data().DAT_EMP, QStringLiteral("ID_EMP"), QStringLiteral("NOM_EMP"));
    cbxEmpleado->bind(lines, QStringLiteral("COD_EMP"));
    txtValor = new ui::LineEdit;
    txtValor->setObjectName(QStringLiteral("txtValor"));
    if (kind.money)
        txtValor->setDisplayFormat(data::DisplayFormat::Money);
    txtValor->bind(lines, S(kind.value));
    // "&Aceptar" refuses a value not above 0 with its own message.
    txtValor->setNegativeAllowed(true);
    cmdAceptar = new QPushButton(QStringLiteral("&Aceptar"));
    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"));
    ui::ConnectAccept(cmdAceptar, *this, [this] { cmdAceptarClick(); });
    connect(cmdCancelar, &QPushButton::clicked, this, &QWidget::close);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Empleado:"), cbxEmpleado);
    form->addRow(S(kind.label), txtValor);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdAceptar);
    buttons->addWidget(cmdCancelar);
    auto* layout = new QVBoxLayout(body());
    layout->addLayout(form);
    layout->addLayout(buttons);
}

void RegisterLineEditor::cmdAceptarClick() {
    if (lines_.field("COD_EMP").asInt() == 0 || cbxEmpleado->currentIndex() < 0) {
        ui::error(QStringLiteral("Tiene que especificar el Empleado"), this);
        return;
    }
    const bool positive = kind_.money ? lines_.field(S(kind_.value)).asMoney() > data::Money()
                                      : lines_.field(S(kind_.value)).asInt() > 0;
    if (!positive) {
        ui::error(QStringLiteral("Tiene que especificar la Cantidad"), this);
        return;
    }
    lines_.post();
    close();
}

RegisterList::RegisterList(PayrollContext main, const RegisterKind& kind, QWidget* parent)
    : ListWindow(kind.list, HeaderOf(main, kind),
                 {{kind.key, "ID#", 60}, {kind.date, "Fecha", 90}, {kind.notes, "Notas", 330}},
                 parent),
      main_(main), kind_(kind) {
    setObjectName(QStringLiteral("frmMan_") + S(kind.name));
    setClientSize(539, 327);
    setMinimumSize(539, 327);
    cmdEditar = addButton(QStringLiteral("&Editar"), [this] { cmdEditarClick(); });
    cmdEliminar = addButton(QStringLiteral("E&liminar"), [this] { cmdEliminarClick(); });
    addPopupItem(QStringLiteral("Buscar"), [this] { BuscarClick(); });
    useBottomButtonsRule();
}

RegisterEditor* RegisterList::cmdEditarClick() {
    if (dataset().isEmpty()) {
        ui::error(kind_.noneToEdit, this);
        return nullptr;
    }
    return editCurrentRow(kind_.edition, [this] { return new RegisterEditor(main_, kind_); });
}

void RegisterList::cmdEliminarClick() {
    if (dataset().isEmpty()) {
        ui::error(kind_.noneToDelete, this);
        return;
    }
    const int id = dataset().field(S(kind_.key)).asInt();
    // The lines go with their register.
    const QString lines =
        QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(S(kind_.lineTable), S(kind_.lineKey));
    if (deleteCurrentRow(kind_.deleteQuestion,
                         [lines, id](data::Connection& db) { db.exec(lines, {id}); }))
        LinesOf(main_, kind_).requery();
}

CodeSearchWindow* RegisterList::BuscarClick() {
    auto* search = new CodeSearchWindow(kind_.search, QStringLiteral("ID. Salida:"), dataset(),
                                        S(kind_.key), CodeSearchWindow::Kind::Int32);
    search->setObjectName(QStringLiteral("frmBus_") + S(kind_.name));
    search->setBusyMessage(QStringLiteral("En este momento no se puede realizar la Busqueda"));
    openChild(search);
    return search;
}

RegisterEditor* OpenNewRegister(PayrollContext main, const RegisterKind& kind, QAction* item) {
    data::Dataset& header = HeaderOf(main, kind);
    if (header.isEditing())
        return nullptr;
    header.append();
    header.setValue("IDC_DOC", 0);
    header.setValue(S(kind.date), QDate::currentDate());
    header.setValue(S(kind.notes), QString());
    header.setValue("COD_EDM", 0);
    auto* editor = new RegisterEditor(main, kind);
    editor->setWindowTitle(kind.creation);
    editor->setOpenedBy(item);
    main.context().showChild(editor);
    return editor;
}

} // namespace tallora::payroll
