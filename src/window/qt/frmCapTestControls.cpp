// The main window's controls: each made as its Qt widget from MainWindowControls, and each user
// event of theirs passed on to the logic.

#include "ArtPictures.h"
#include "window/qt/HotspotLabel.h"
#include "window/qt/PictureButton.h"
#include "window/qt/PreviewArea.h"
#include "window/qt/frmCapTest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace quintarn {

namespace {

Qt::Alignment alignmentOf(const ControlDesign& control)
{
    Qt::Alignment alignment =
        control.verticalAlignment == VerticalAlignment::Top ? Qt::AlignTop : Qt::AlignVCenter;
    switch (control.alignment) {
    case HorizontalAlignment::Left:
        return alignment | Qt::AlignLeft;
    case HorizontalAlignment::Centre:
        return alignment | Qt::AlignHCenter;
    case HorizontalAlignment::Right:
        return alignment | Qt::AlignRight;
    }
    return alignment;
}

QLabel* makeLabel(const ControlDesign& control, QWidget* parent)
{
    auto* label = new QLabel(QString::fromUtf8(control.text), parent);
    label->setAlignment(alignmentOf(control));
    label->setWordWrap(control.wordWrap);
    if (control.opaque) {
        label->setAutoFillBackground(true);
    } else {
        // Transparent: the skin shows around the text, and the pointer's moves reach the window,
        // so a lit button goes dark as soon as the pointer leaves it over a caption.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    if (control.textColourRgb) {
        QPalette colours = label->palette();
        colours.setColor(QPalette::WindowText, QColor::fromRgb(*control.textColourRgb));
        label->setPalette(colours);
    }
    return label;
}

QFont fontOf(const FontFacts& facts)
{
    // On Linux fontconfig resolves Arial to its metric clone, Liberation Sans, so the captions take
    // the widths the layout was made for; for a font it lacks it puts the nearest sans serif.
    QFont font{QString::fromUtf8(facts.family)};
    font.setPointSize(facts.points);
    font.setBold(facts.bold);
    return font;
}

}  // namespace

void frmCapTest::createControls()
{
    for (const ControlDesign& control : MainWindowControls::all()) {
        QWidget* made = createControl(control);
        made->setObjectName(QString::fromUtf8(control.name));
        made->setGeometry(control.place.left, control.place.top, control.place.width, control.place.height);
        if (control.font.family != nullptr) {
            made->setFont(fontOf(control.font));
        }
        if (!control.shownAtStart) {
            made->hide();
        }
        // The pointer going onto a control puts out the lit faces of the others.
        made->installEventFilter(this);
        widgets_[static_cast<std::size_t>(control.id)] = made;
    }
}

QWidget* frmCapTest::createControl(const ControlDesign& control)
{
    QWidget* parent = control.container ? widget(*control.container) : this;
    const QString text = QString::fromUtf8(control.text);
    switch (control.kind) {
    case ControlKind::PictureButton:
        return new PictureButton(QString::fromUtf8(control.name),
                                 QPixmap::fromImage(art::loadPicture(art::pictureOf(control.face))),
                                 QString::fromUtf8(control.toolTip), parent);
    case ControlKind::Label:
        return makeLabel(control, parent);
    case ControlKind::Hotspot:
        return new HotspotLabel(QString::fromUtf8(control.name), parent);
    case ControlKind::CommandButton:
        return new QPushButton(text, parent);
    case ControlKind::CheckBox: {
        auto* box = new QCheckBox(text, parent);
        box->setChecked(control.tickedAtStart);
        return box;
    }
    case ControlKind::TextBox:
        return new QLineEdit(text, parent);
    case ControlKind::DropDownList: {
        auto* list = new QComboBox(parent);
        list->setEditable(false);
        return list;
    }
    case ControlKind::CaptureArea:
        previewArea_ = new PreviewArea(parent);
        return previewArea_;
    case ControlKind::Panel:
        return new QWidget(parent);
    }
    throw std::logic_error(std::string("no widget for control ") + control.name);
}

void frmCapTest::setTabOrderOfControls()
{
    const std::vector<ControlId> order = MainWindowControls::tabOrder();
    for (std::size_t i = 1; i < order.size(); ++i) {
        setTabOrder(widget(order[i - 1]), widget(order[i]));
    }
}

void frmCapTest::connectControls()
{
    MainWindowLogic* logic = logic_.get();
    for (const ControlDesign& control : MainWindowControls::all()) {
        const ControlId id = control.id;
        const auto pass = [logic, id] { logic->controlClicked(id); };
        switch (control.kind) {
        case ControlKind::PictureButton:
        case ControlKind::CommandButton:
        case ControlKind::CheckBox:
            connect(widgetAs<QAbstractButton>(id), &QAbstractButton::clicked, this, pass);
            break;
        case ControlKind::Hotspot:
            connect(widgetAs<HotspotLabel>(id), &HotspotLabel::clicked, this, pass);
            break;
        case ControlKind::DropDownList:
            // A choice of the user's only (mouse or keyboard): a selection made in code is not one.
            connect(widgetAs<QComboBox>(id), &QComboBox::activated, this, pass);
            break;
        default:
            break;
        }
    }
    connect(previewArea_, &PreviewArea::clicked, this, [logic] { logic->previewClicked(); });
    connect(previewArea_, &PreviewArea::controlSizeChanged, this, [logic] { logic->previewAreaChanged(); });
}

}  // namespace quintarn
