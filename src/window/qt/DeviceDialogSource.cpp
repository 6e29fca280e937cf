/*
 * Builds a modal dialog with one editor row per device control, taken from a session over the
 * DeviceControlSet: a slider with a spin box, a tick box, a list or a push button, according to
 * each control's editor kind. Edits go to the session, and showSession then redraws every editor
 * from the session's state. While it redraws, refreshing_ is set, so the redrawn values are not
 * sent back as new edits. Restore Defaults asks the session to reset, and Cancel has the session
 * put back the values it had on opening before the dialog closes.
 */
#include "window/qt/DeviceDialogSource.h"

#include "capture/DeviceDialogTexts.h"
#include "window/qt/DialogSizing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

namespace quintarn {

namespace {

// Signals are blocked so that clearing and refilling a list does not emit currentIndexChanged;
// showSession sets the chosen row afterwards.
void fillList(QComboBox& combo, const ControlEditorState& editor)
{
    const QSignalBlocker blocker(&combo);
    combo.clear();
    for (const std::string& label : editor.listLabels) {
        combo.addItem(QString::fromStdString(label));
    }
}

}  // namespace

DeviceDialogSource::DeviceDialogSource(const QString& deviceName, DeviceControlSet& controls, QWidget* parent)
    : QDialog(parent), session_(controls)
{
    setWindowTitle(QString::fromStdString(DeviceDialogTexts::sourceTitle(deviceName.toStdString())));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    for (const ControlEditorState& editor : session_.editors()) {
        const QString name = QString::fromStdString(editor.name);
        const std::uint32_t id = editor.id;
        switch (editor.editor) {
        // The slider and the spin box mirror each other, but only the spin box's change is
        // applied. A slider move therefore reaches apply once, by way of the spin box.
        case ControlEditorState::Editor::SliderAndNumber: {
            auto* row = new QWidget;
            auto* rowLayout = new QHBoxLayout(row);
            rowLayout->setContentsMargins(0, 0, 0, 0);
            auto* slider = new QSlider(Qt::Horizontal);
            auto* spin = new QSpinBox;
            // No range is set here: showSession sets both ranges from the session before the first
            // value is shown.
            slider->setSingleStep(editor.step);
            spin->setSingleStep(editor.step);
            spin->setToolTip(QString::fromStdString(editor.rangeHint));
            rowLayout->addWidget(slider, 1);
            rowLayout->addWidget(spin);
            connect(slider, &QSlider::valueChanged, spin, &QSpinBox::setValue);
            connect(spin, qOverload<int>(&QSpinBox::valueChanged), slider, &QSlider::setValue);
            connect(spin, qOverload<int>(&QSpinBox::valueChanged), this, [this, id](int value) {
                if (!refreshing_) {
                    apply(id, value);
                }
            });
            // editors_ maps the id to the spin box, not the slider; showSession finds the slider
            // by the same id in sliders_.
            editors_[id] = spin;
            sliders_[id] = slider;
            form->addRow(name, row);
            break;
        }
        case ControlEditorState::Editor::CheckBox: {
            auto* box = new QCheckBox;
            connect(box, &QCheckBox::toggled, this, [this, id](bool on) {
                if (!refreshing_) {
                    session_.setTicked(id, on);
                    showSession();
                }
            });
            editors_[id] = box;
            form->addRow(name, box);
            break;
        }
        case ControlEditorState::Editor::List: {
            auto* combo = new QComboBox;
            connect(combo, qOverload<int>(&QComboBox::currentIndexChanged), this, [this, id](int index) {
                if (!refreshing_) {
                    session_.chooseListEntry(id, index);
                    showSession();
                }
            });
            editors_[id] = combo;
            form->addRow(name, combo);
            break;
        }
        case ControlEditorState::Editor::PushButton: {
            auto* button = new QPushButton(name);
            // Not guarded by refreshing_, because showSession never clicks a button, so a click
            // always comes from the user.
            connect(button, &QPushButton::clicked, this, [this, id] {
                session_.press(id);
                showSession();
            });
            editors_[id] = button;
            // The label is empty because the button itself shows the control's name.
            form->addRow(QString(), button);
            break;
        }
        }
    }
    auto* formHolder = new QWidget;
    formHolder->setLayout(form);
    auto* scroll = new QScrollArea;
    scroll->setWidget(formHolder);
    // Resizable, so the form widens with the dialog instead of keeping its hinted size.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    layout->addWidget(scroll, 1);

    error_ = new QLabel;
    error_->setWordWrap(true);
    error_->setStyleSheet(QStringLiteral("color: #b00000"));
    layout->addWidget(error_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel |
                                         QDialogButtonBox::RestoreDefaults);
    buttons->button(QDialogButtonBox::RestoreDefaults)
        ->setText(QString::fromUtf8(DeviceDialogTexts::kRestoreDefaults));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons->button(QDialogButtonBox::RestoreDefaults), &QPushButton::clicked, this,
            &DeviceDialogSource::restoreDefaults);
    layout->addWidget(buttons);
    // Called before sizing, so that lists are filled and ranges set before the size hint below is
    // read.
    showSession();
    // The list shows whole up to a tall dialog's height, and scrolls past it.
    const QSize listSize = formHolder->sizeHint();
    // The scroll bar's width is added so the bar does not cover the editors. For example, with a
    // limit of 600, a list 300 wide and 900 tall and a 15-pixel bar give a minimum of 315 by 600,
    // while a list 400 tall gives 315 by 400.
    scroll->setMinimumSize(listSize.width() + scroll->verticalScrollBar()->sizeHint().width(),
                           std::min(listSize.height(), DialogSizing::kTallestControlList));
    DialogSizing::fitContentAndTitle(*this);
}

QWidget* DeviceDialogSource::editorFor(std::uint32_t id) const
{
    const auto found = editors_.find(id);
    // Returns nullptr for an id that has no editor; showSession skips such ids.
    return found != editors_.end() ? found->second : nullptr;
}

QString DeviceDialogSource::errorText() const
{
    return error_->text();
}

void DeviceDialogSource::apply(std::uint32_t id, std::int32_t value)
{
    session_.apply(id, value);
    showSession();
}

void DeviceDialogSource::restoreDefaults()
{
    session_.restoreDefaults();
    showSession();
}

// Overriding reject makes Cancel, Escape and closing the window all put back the values from
// opening; accept keeps whatever the session has applied.
void DeviceDialogSource::reject()
{
    session_.restoreOpened();
    QDialog::reject();
}

void DeviceDialogSource::showSession()
{
    // Set for the whole redraw, so setValue, setChecked and setCurrentIndex send no edits back
    // into the session.
    refreshing_ = true;
    for (const ControlEditorState& editor : session_.editors()) {
        QWidget* widget = editorFor(editor.id);
        if (widget == nullptr) {
            continue;
        }
        widget->setEnabled(editor.enabled);
        if (auto* spin = qobject_cast<QSpinBox*>(widget)) {
            // The range is set before the value, so the new value is not clamped by the old range.
            sliders_.at(editor.id)->setRange(editor.minimum, editor.maximum);
            spin->setRange(editor.minimum, editor.maximum);
            spin->setValue(editor.value);
        } else if (auto* box = qobject_cast<QCheckBox*>(widget)) {
            box->setChecked(editor.ticked);
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            // A list is refilled only when the session marks it changed; otherwise only its chosen
            // row moves.
            if (editor.listChanged) {
                fillList(*combo, editor);
            }
            combo->setCurrentIndex(editor.listIndex);
        }
    }
    error_->setText(QString::fromStdString(session_.errorText()));
    refreshing_ = false;
}

}  // namespace quintarn
