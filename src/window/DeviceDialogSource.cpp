/*
 * Builds the camera settings dialog from the controls a DeviceControlSet reports, with one editor
 * row per control, and keeps the editors and the device in step. Each user edit goes through
 * apply, which writes the value to the device and shows or clears the device's error. apply then
 * calls refresh, which re-reads every control so the editors show what the device really holds.
 * refreshing_ is set during refresh so the editors' change signals do not write back the values
 * just read. opened_ is copied at construction, and reject writes it back on Cancel.
 */
#include "window/DeviceDialogSource.h"

#include "capture/CaptureError.h"
#include "capture/ControlRestoreOrder.h"
#include "window/DialogSizing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

namespace quintarn {

DeviceDialogSource::DeviceDialogSource(const QString& deviceName, DeviceControlSet& controls, QWidget* parent)
    : QDialog(parent), controls_(controls), opened_(controls.controls())
{
    setWindowTitle(tr("Camera Settings - %1").arg(deviceName));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // Editors are created only from the opening snapshot. A control that the set reports later
    // gets no editor, and refresh skips it.
    for (const DeviceControl& control : opened_) {
        const QString name = QString::fromStdString(control.name);
        const std::uint32_t id = control.id;
        switch (control.kind) {
        case DeviceControl::Kind::Integer: {
            auto* row = new QWidget;
            auto* rowLayout = new QHBoxLayout(row);
            rowLayout->setContentsMargins(0, 0, 0, 0);
            auto* slider = new QSlider(Qt::Horizontal);
            auto* spin = new QSpinBox;
            slider->setRange(control.minimum, control.maximum);
            slider->setSingleStep(control.step);
            spin->setRange(control.minimum, control.maximum);
            spin->setSingleStep(control.step);
            spin->setToolTip(tr("%1 to %2, default %3")
                                 .arg(control.minimum)
                                 .arg(control.maximum)
                                 .arg(control.defaultValue));
            rowLayout->addWidget(slider, 1);
            rowLayout->addWidget(spin);
            // The slider and spin box mirror each other, and the loop stops because setting an
            // unchanged value emits nothing. Only the spin box is connected to apply, so a slider
            // move reaches the device through the spin box's valueChanged.
            connect(slider, &QSlider::valueChanged, spin, &QSpinBox::setValue);
            connect(spin, qOverload<int>(&QSpinBox::valueChanged), slider, &QSlider::setValue);
            connect(spin, qOverload<int>(&QSpinBox::valueChanged), this, [this, id](int value) {
                if (!refreshing_) {
                    apply(id, value);
                }
            });
            // editors_ holds only the spin box for an integer control. refresh finds the slider
            // again as a child of the spin box's row widget.
            editors_[id] = spin;
            form->addRow(name, row);
            break;
        }
        case DeviceControl::Kind::Boolean: {
            auto* box = new QCheckBox;
            connect(box, &QCheckBox::toggled, this, [this, id](bool on) {
                if (!refreshing_) {
                    apply(id, on ? 1 : 0);
                }
            });
            editors_[id] = box;
            form->addRow(name, box);
            break;
        }
        case DeviceControl::Kind::Menu: {
            auto* combo = new QComboBox;
            for (const auto& [value, label] : control.menuItems) {
                combo->addItem(QString::fromStdString(label), value);
            }
            connect(combo, qOverload<int>(&QComboBox::currentIndexChanged), this,
                    [this, id, combo](int index) {
                        // An index of -1 belongs to an emptied box and has no item data to apply.
                        if (!refreshing_ && index >= 0) {
                            apply(id, combo->itemData(index).toInt());
                        }
                    });
            editors_[id] = combo;
            form->addRow(name, combo);
            break;
        }
        case DeviceControl::Kind::Button: {
            auto* button = new QPushButton(name);
            // A button has no state, so a click always writes 1. refresh only enables or disables
            // a button and never clicks it.
            connect(button, &QPushButton::clicked, this, [this, id] { apply(id, 1); });
            editors_[id] = button;
            form->addRow(QString(), button);
            break;
        }
        }
    }
    auto* formHolder = new QWidget;
    formHolder->setLayout(form);
    auto* scroll = new QScrollArea;
    scroll->setWidget(formHolder);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    layout->addWidget(scroll, 1);

    error_ = new QLabel;
    error_->setWordWrap(true);
    error_->setStyleSheet(QStringLiteral("color: #b00000"));
    layout->addWidget(error_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel |
                                         QDialogButtonBox::RestoreDefaults);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons->button(QDialogButtonBox::RestoreDefaults), &QPushButton::clicked, this,
            &DeviceDialogSource::restoreDefaults);
    layout->addWidget(buttons);
    // refresh runs before anything is measured, so the ranges, values and menu labels are the
    // device's own when the scroll area is sized.
    refresh();
    // The list shows whole up to a tall dialog's height, and scrolls past it.
    const QSize listSize = formHolder->sizeHint();
    // The width includes a vertical scroll bar, so the form keeps its full width when the list
    // scrolls. The height is the form's, but no more than kTallestControlList.
    scroll->setMinimumSize(listSize.width() + scroll->verticalScrollBar()->sizeHint().width(),
                           std::min(listSize.height(), DialogSizing::kTallestControlList));
    DialogSizing::fitContentAndTitle(*this);
}

QWidget* DeviceDialogSource::editorFor(std::uint32_t id) const
{
    const auto found = editors_.find(id);
    return found != editors_.end() ? found->second : nullptr;
}

QString DeviceDialogSource::errorText() const
{
    return error_->text();
}

void DeviceDialogSource::apply(std::uint32_t id, std::int32_t value)
{
    try {
        // Only CaptureError is caught. Its description replaces any earlier error, and a
        // successful write clears the error.
        controls_.setValue(id, value);
        error_->clear();
    } catch (const CaptureError& error) {
        error_->setText(QString::fromStdString(error.description()));
    }
    // One control can change others (automatic exposure makes the exposure time inactive).
    refresh();
}

void DeviceDialogSource::restoreDefaults()
{
    // Buttons, inactive controls and controls already at their default are skipped. Each other
    // control goes through apply, so a refusal shows as an error and the editors are refreshed
    // after every write.
    for (const DeviceControl& control : controls_.controls()) {
        if (control.kind != DeviceControl::Kind::Button && !control.inactive &&
            control.value != control.defaultValue) {
            apply(control.id, control.defaultValue);
        }
    }
}

void DeviceDialogSource::reject()
{
    // Automatic controls first, so their manual partners take the values written after them.
    for (const DeviceControl& control : ControlRestoreOrder::of(opened_)) {
        // Every opened control is written back, changed or not. Each write is caught on its own,
        // so one refusal does not stop the rest.
        try {
            controls_.setValue(control.id, control.value);
        } catch (const CaptureError&) {
            // An inactive control refuses; its value is the device's own again anyway.
        }
    }
    // The dialog closes after the restore whatever the device answered.
    QDialog::reject();
}

void DeviceDialogSource::refillMenu(QComboBox& combo, const DeviceControl& control)
{
    // The menu is rebuilt only when the count, order, values or labels differ. An unchanged menu
    // keeps its items, so its selection is not lost to a clear.
    bool same = combo.count() == static_cast<int>(control.menuItems.size());
    for (int index = 0; same && index < combo.count(); ++index) {
        const auto& [value, label] = control.menuItems[static_cast<std::size_t>(index)];
        same = combo.itemData(index).toInt() == value && combo.itemText(index).toStdString() == label;
    }
    if (!same) {
        combo.clear();
        for (const auto& [value, label] : control.menuItems) {
            combo.addItem(QString::fromStdString(label), value);
        }
    }
}

void DeviceDialogSource::refresh()
{
    refreshing_ = true;
    for (const DeviceControl& control : controls_.controls()) {
        QWidget* editor = editorFor(control.id);
        if (editor == nullptr) {
            continue;
        }
        // An inactive control stays visible but cannot be edited until the device makes it active
        // again.
        editor->setEnabled(!control.inactive);
        // Ranges and menus are read again too: a camera may change them with another control.
        if (auto* spin = qobject_cast<QSpinBox*>(editor)) {
            spin->setRange(control.minimum, control.maximum);
            // The slider is found as a child of the spin box's row widget, the same row the
            // constructor built.
            if (auto* slider = spin->parentWidget()->findChild<QSlider*>()) {
                slider->setRange(control.minimum, control.maximum);
            }
            // This comes after setRange because setValue clamps to the current range. With an old
            // range of 0..100, a new range of 0..255 and a value of 200, setting the value first
            // would show 100.
            spin->setValue(control.value);
        } else if (auto* box = qobject_cast<QCheckBox*>(editor)) {
            box->setChecked(control.value != 0);
        } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            refillMenu(*combo, control);
            // A value that is not in the menu gives -1 from findData, which leaves the combo with
            // no selection.
            combo->setCurrentIndex(combo->findData(control.value));
        }
    }
    // This is cleared only after every editor is set, so the change signals emitted above all saw
    // refreshing_ as true and applied nothing.
    refreshing_ = false;
}

}  // namespace quintarn
