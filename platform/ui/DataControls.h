#pragma once
// Data-aware controls: each shows one field of a dataset's current row and
// writes what the user changes into it. The first change of a browsing
// dataset puts it in edit state (Dataset::edit()), as the original's controls
// did; nothing is posted. The controls follow the dataset: a new current row,
// a re-read, a changed value, a new state. Every control also works unbound.
//
//   auto* txtNombre = new LineEdit(body());
//   txtNombre->bind(data.DAT_CTC, "NOM_CTC");            // max length from the column
//   auto* txtTelefono = new LineEdit(body());
//   txtTelefono->setEditMask("!\\(999\\)999\\-9999;1;_");
//   txtTelefono->bind(data.DAT_PVD, "TEL_PVD");
//   auto* cbxClase = new LookupCombo(body());
//   cbxClase->setList(data.CTC_CSE, "ID_CSE", "DSC_CSE");  // lists the classes
//   cbxClase->bind(data.DAT_CTC, "CSE_CTC");                // stores the chosen key
//   auto* grdDatos = new Grid(data.DAT_CTC, {{"IDN_CTC", "Codigo", 90}, ...}, body());
//   auto* speCodigo = new SpinEdit(body());
//   speCodigo->setBounds(1, 999999999);
//   connect(speCodigo, &SpinEdit::enterPressed, this, &TfrmBus_CTC::cmdBuscarClick);
//
// A value the field refuses (a text too long, an edit the dataset refuses)
// throws from the handler, so the default error dialog shows it; the control
// then shows the field's value again. A line edit whose text does not read as
// the field's kind (a half-typed date) writes nothing and shows the field's
// value again when it loses the focus. A form's own handler connected to a
// control's signal (activated, clicked, ...) runs after the field was written.

#include "EditMask.h"
#include "data/DatasetModel.h"
#include "data/FieldType.h"
#include "data/Formats.h"
#include "data/Money.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSpinBox>
#include <QTableView>
#include <QVariant>
#include <functional>
#include <optional>

class QAbstractButton;
class QButtonGroup;
class QRadioButton;

namespace tallora::data {
class Dataset;
}

namespace tallora::ui {

// The link of one control to one field; the controls below own one each.
class FieldLink : public QObject {
    Q_OBJECT
public:
    // `refresh` shows the field's value in the control.
    explicit FieldLink(std::function<void()> refresh);

    // The field need not exist before the dataset is opened.
    void bind(data::Dataset& dataset, const QString& field);
    void unbind();
    bool isBound() const { return !dataset_.isNull(); }
    data::Dataset* dataset() const { return dataset_; }
    QString field() const { return field_; }

    // The field's value in the current row; null when unbound, closed or absent.
    QVariant value() const;
    // The field's kind and length (Other and 0 until the dataset is open).
    data::FieldType type() const;
    int length() const;

    // Writes the value into the current row, putting a browsing dataset in
    // edit state first. An exception leaves after the control was refreshed.
    void write(const QVariant& value);
    bool isWriting() const { return writing_; }
    // Shows the field's value now, unless this control is the one writing.
    void refresh();

    // While a Hold on a dataset lives, the links bound to it do not follow
    // its changes (a save posting, editing and posting its row again); each
    // one that missed a change shows its field once, when the last hold ends.
    class Hold {
    public:
        explicit Hold(data::Dataset& dataset);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        const data::Dataset* held_; // the key of its count, even once the dataset is gone
    };

private:
    void changed();

    QPointer<data::Dataset> dataset_;
    QString field_;
    std::function<void()> refresh_;
    QList<QMetaObject::Connection> connections_;
    bool writing_ = false;
    bool missed_ = false; // a change went by while the dataset was held
};

// A read-only grid on a dataset; its current row is the dataset's. A page it
// cannot read while painting (the server lost, a table gone) leaves cells
// empty and is shown once as the error dialog (DatasetModel::loadFailed).
//
// The keys of the windows' grids, declared once per grid:
//   grdDatos->setTabTargets(cbxAjustero, cmdAceptar); // Shift+Tab, Ctrl+Tab
//   connect(grdDatos, &Grid::rowChosen, this, &Form::cmdSeleccionarClick);
class Grid : public QTableView {
    Q_OBJECT
public:
    explicit Grid(QWidget* parent = nullptr);
    Grid(data::Dataset& dataset, const QList<data::GridColumn>& columns, QWidget* parent = nullptr);
    void setDataset(data::Dataset& dataset, const QList<data::GridColumn>& columns);
    data::DatasetModel* datasetModel() const { return model_; }

    // Where the keys that leave the grid go: Shift+Tab to `backward`,
    // Ctrl+Tab to `forward`. Without a target the key moves as a table
    // view's does.
    void setTabTargets(QWidget* backward, QWidget* forward);

    // The rows a grid laid out by a layout shows at least.
    static constexpr int LeastVisibleRows = 4;
    QSize minimumSizeHint() const override;

signals:
    // Enter on a row, or a double click on one: the row is chosen.
    void rowChosen();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The target of a key press that leaves the grid; none for other keys.
    QWidget* tabTarget(const QKeyEvent* key) const;

    data::DatasetModel* model_ = nullptr;
    QPointer<QWidget> backward_;
    QPointer<QWidget> forward_;
};

// A line edit: texts, numbers, money, dates. An edit mask in the original's
// notation (EditMask.h) decides what the field stores; upper case and
// password echo as the forms ask. Bound to a text column, the maximum length
// is the column's unless the form sets one (setMaxLength()).
//
// A number box (money, a whole number, a double) stores what is typed or
// refuses it, never changes it. Refused are a text that does not read as
// the box's kind (a comma that does not separate groups of three digits,
// "12,50", "1.000,50"), more decimals than a money box keeps (its cents),
// a value past what the column holds, and a negative number unless the box
// takes them (setNegativeAllowed()). The refusal comes when the user leaves
// the box or presses Enter, before any handler of the form hears of it (a
// refused text emits neither editingFinished nor returnPressed): the error
// "\"X\" no es una cantidad valida" ("no es un numero valido" for whole
// numbers), the text kept for the user to mend and the field unchanged, also
// when the form then refreshes the row. Characters the box's input rule
// blocks (letters in a number) never appear as typed.
class LineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit LineEdit(QWidget* parent = nullptr);

    void bind(data::Dataset& dataset, const QString& field);
    FieldLink& link() { return link_; }

    // Throws std::invalid_argument for a mask that cannot be read; empty removes it.
    void setEditMask(const QString& mask);
    const std::optional<EditMask>& editMask() const { return mask_; }
    // The stored text: what displayText() shows, less the mask's literals when
    // the mask says so (the text itself without a mask).
    QString storedText() const;
    void setStoredText(const QString& text);

    // Typed letters become capitals.
    void setUpperCase(bool upperCase);
    bool isUpperCase() const { return upperCase_; }
    // Typed characters are shown as "*"-like dots.
    void setPassword(bool password) { setEchoMode(password ? Password : Normal); }
    // How the field's value is shown (Plain: money and dates in their fixed formats).
    void setDisplayFormat(data::DisplayFormat format);

    // Whether a typed number may be negative (not unless the form says so).
    void setNegativeAllowed(bool allowed) { negativeAllowed_ = allowed; }
    bool isNegativeAllowed() const { return negativeAllowed_; }
    // A box on no field reads its text as this kind (Money, Double, Int32),
    // with the rules of a bound box of that kind; the form reads typedValue().
    void setValueKind(data::FieldType kind);
    // The kind the box's text is read as: its field's, or the one set.
    data::FieldType valueKind() const;
    // A money box: an amount, by its field or its display format.
    bool isMoneyBox() const;
    // What the text stands for in the box's kind (null when empty); nothing
    // when the box refuses it.
    std::optional<QVariant> typedValue() const { return parsedValue(); }

    // Whether what was typed may stand: false, with the refusal shown again
    // (`tell`) and the focus given back to the box, while it holds a
    // typed text the box refuses. What a form's accept asks first
    // (TypedValuesAccepted).
    bool acceptTyped(bool tell = true);

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showField();
    void userEdited();
    void updateInputRules();
    // The value the text stands for in the field's kind; nothing when it does not read.
    std::optional<QVariant> parsedValue() const;
    // `trimmed` read as an amount the box takes: cents at most, commas only
    // between groups of three, within range, negative only where allowed.
    std::optional<data::Money> typedAmount(const QString& trimmed) const;
    bool isNumberBox() const;
    QString refusal() const;

    FieldLink link_;
    std::optional<EditMask> mask_;
    bool upperCase_ = false;
    bool negativeAllowed_ = false;
    data::DisplayFormat format_ = data::DisplayFormat::Plain;
    data::FieldType rulesType_ = data::FieldType::Other;
    data::FieldType unboundKind_ = data::FieldType::Other;
    // Typed since the field was last shown, and the field's value before.
    bool typing_ = false;
    QVariant valueBeforeTyping_;
    // The typed text was refused; it stays while the field holds what it held.
    bool refused_ = false;
};

// The look-up of a box where a code is typed (an account, an article, a
// plate): a line edit or a spin edit. Enter, or leaving the box after typing
// in it, runs `lookup` before any handler of the form hears of it; the
// look-up stores what the code stands for, or refuses it with its message
// and returns false. So a code typed is never left unlooked nor stored as 0
// without a word. Enter with a code refused stays in the box. A form's
// accept looks up a code still pending first (TypedValuesAccepted).
//
//   new CodeLookup(txtCodigo, [this] { return cmdBuscarClick(); });
class CodeLookup : public QObject {
    Q_OBJECT
public:
    CodeLookup(QLineEdit* box, std::function<bool()> lookup);
    CodeLookup(QSpinBox* box, std::function<bool()> lookup);
    // The look-up of a box; none when it has none.
    static CodeLookup* of(const QWidget* box);

    QWidget* box() const { return box_; }
    // A code typed since the last look-up (or since the form set the box).
    bool isPending() const { return pending_; }
    // Looks up a code pending, or refused and still shown; whether none is
    // left refused.
    bool lookUpPending();
    // Looks the code up now (a "Buscar" button); whether it was found.
    bool lookUp();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CodeLookup(QWidget* box, QLineEdit* text, std::function<bool()> lookup);

    QWidget* box_;
    QLineEdit* text_;
    std::function<bool()> lookup_;
    bool pending_ = false;
    // The last look-up refused the code the box still shows.
    bool refused_ = false;
};

// Whether every number box and code box under `window` holds what it shows:
// a code still pending is looked up; the first box that refuses what was
// typed says so again, takes the focus and makes it false. A form's
// "&Aceptar" asks it before its checks.
bool TypedValuesAccepted(QWidget& window);
// A window's accept button: `accept` runs on a click once TypedValuesAccepted(window).
//   ConnectAccept(cmdAceptar, *this, [this] { cmdAceptarClick(); });
void ConnectAccept(QAbstractButton* button, QWidget& window, std::function<void()> accept);

// A multi-line text.
class Memo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit Memo(QWidget* parent = nullptr);
    void bind(data::Dataset& dataset, const QString& field);
    FieldLink& link() { return link_; }
    // 0: no limit (bound to a text column: the column's length unless set).
    void setMaxLength(int length);
    int maxLength() const;

private:
    void showField();
    void userEdited();

    FieldLink link_;
    int maxLength_ = 0;
    bool maxLengthSet_ = false;
    bool showing_ = false;
    QString shown_;           // the field's text the document holds, when shownKnown_
    bool shownKnown_ = false; // no change since shown_ was shown
};

// A drop-down list of the rows of a lookup dataset, showing `displayField`;
// choosing one stores its `keyField` in the bound field.
class LookupCombo : public QComboBox {
    Q_OBJECT
public:
    explicit LookupCombo(QWidget* parent = nullptr);
    void setList(data::Dataset& list, const QString& keyField, const QString& displayField);
    void bind(data::Dataset& dataset, const QString& field);
    FieldLink& link() { return link_; }

    // The dataset listed (null before setList()).
    data::Dataset* listDataset() const { return list_; }
    // The key of the item shown (null when none).
    QVariant currentKey() const;
    // Shows the item with this key (none when no row has it).
    void setCurrentKey(const QVariant& key);

signals:
    // The user chose an item; its key is already in the bound field.
    void keyChosen(const QVariant& key);

private:
    void fillList();
    void showField();

    FieldLink link_;
    QPointer<data::Dataset> list_;
    QString keyField_;
    QString displayField_;
    QList<QMetaObject::Connection> listConnections_;
    bool filling_ = false;
};

// A check box on a 0/1 flag (or Boolean) field: checked is 1.
class CheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit CheckBox(const QString& text = {}, QWidget* parent = nullptr);
    void bind(data::Dataset& dataset, const QString& field);
    FieldLink& link() { return link_; }

private:
    void showField();
    FieldLink link_;
};

// A group of radio buttons, one per item; bound, each item stands for a value
// of the field (by default its index).
class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit RadioGroup(const QString& title = {}, QWidget* parent = nullptr);
    void setItems(const QStringList& captions, const QVariantList& values = {});
    void bind(data::Dataset& dataset, const QString& field);
    FieldLink& link() { return link_; }

    // The checked item; -1 when none.
    int itemIndex() const;
    void setItemIndex(int index);
    QRadioButton* button(int index) const;
    // Shown as usual, but the user cannot change it.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return readOnly_; }

signals:
    // The user checked an item; its value is already in the bound field.
    void itemChosen(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showField();
    void userChose(int index);

    FieldLink link_;
    QButtonGroup* buttons_;
    QVariantList values_;
    bool readOnly_ = false;
};

// A whole-number box with bounds, whose Enter key acts (enterPressed).
class SpinEdit : public QSpinBox {
    Q_OBJECT
public:
    explicit SpinEdit(QWidget* parent = nullptr);
    // As the original: bounds 0 and 0 mean no bounds.
    void setBounds(int minimum, int maximum);
    // At most this many characters typed.
    void setMaxLength(int length);
    void bind(data::Dataset& dataset, const QString& field);
    FieldLink& link() { return link_; }

signals:
    void enterPressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showField();
    FieldLink link_;
    bool showing_ = false;
};

// A date box "dd/MM/yyyy" with a calendar; bound, an empty field shows blank.
class DateEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr);
    void bind(data::Dataset& dataset, const QString& field);
    FieldLink& link() { return link_; }
    // The date shown; null when blank.
    QDate value() const;
    void setValue(const QDate& date);

private:
    void showField();
    FieldLink link_;
    bool showing_ = false;
};

} // namespace tallora::ui
