// The look check of shown forms; see formcheck.h.
#include "forms/formcheck.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <algorithm>
#include <climits>
#include <optional>
#include <sstream>

#include "forms/forms.h"

namespace formcheck {

namespace {

std::string NameOf(const forms::Control& c) {
  return c.Index() >= 0 ? c.Name() + "(" + std::to_string(c.Index()) + ")" : c.Name();
}

// A text as drawn: access-key marks taken out ("&&" shows one "&"), line
// breaks as the toolkit breaks them.
QString Shown(const QString& text) {
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    else if (text[i] == '&') continue;
    out += text[i];
  }
  out.replace("\r\n", "\n");
  return out;
}

std::string Quoted(const QString& text) {
  QString one = text;
  one.replace("\n", " / ");
  return "\"" + one.toStdString() + "\"";
}

// The size a text needs in a font: its lines side by side, or wrapped at
// wrapWidth when that is given.
QSize TextNeeds(const QFont& font, const QString& text, int wrapWidth = 0) {
  const QFontMetrics fm(font);
  const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs | (wrapWidth > 0 ? Qt::TextWordWrap : 0);
  return fm.boundingRect(QRect(0, 0, wrapWidth > 0 ? wrapWidth : INT_MAX / 2, INT_MAX / 2), flags, text).size();
}

// The room a widget offers its caption, and the caption as drawn.
struct Room {
  QString text;
  QRect area;
  bool wraps = false;
};

std::optional<Room> CaptionRoom(QWidget* w) {
  if (auto* l = qobject_cast<QLabel*>(w)) {
    Room r{Shown(l->text()), l->contentsRect(), l->wordWrap()};
    r.area.adjust(l->margin(), l->margin(), -l->margin(), -l->margin());
    return r;
  }
  if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    QStyle::SubElement part = QStyle::SE_PushButtonContents;
    if (qobject_cast<QCheckBox*>(b)) part = QStyle::SE_CheckBoxContents;
    if (qobject_cast<QRadioButton*>(b)) part = QStyle::SE_RadioButtonContents;
    Room r{Shown(b->text()), b->style()->subElementRect(part, &opt, b)};
    if (qobject_cast<QPushButton*>(b) && !b->icon().isNull()) r.area.adjust(b->iconSize().width() + 4, 0, 0, 0);
    return r;
  }
  if (auto* g = qobject_cast<QGroupBox*>(w)) {
    QStyleOptionGroupBox opt;
    opt.initFrom(g);
    opt.text = g->title();
    opt.lineWidth = 1;
    opt.midLineWidth = 0;
    opt.textAlignment = g->alignment();
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (g->isFlat()) opt.features |= QStyleOptionFrame::Flat;
    const QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
    // The title starts where the style puts it and may run to the frame's
    // right edge.
    return Room{Shown(g->title()), QRect(label.left(), label.top(), g->width() - label.left(), label.height())};
  }
  return std::nullopt;
}

// Where the text of a caption is drawn, in the widget's coordinates: its
// size placed in the room by the widget's alignment.
QRect TextRect(QWidget* w, const Room& room, const QSize& need) {
  Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
  if (auto* l = qobject_cast<QLabel*>(w)) align = l->alignment();
  else if (qobject_cast<QPushButton*>(w)) align = Qt::AlignCenter;
  else if (qobject_cast<QAbstractButton*>(w)) align = Qt::AlignLeft | Qt::AlignVCenter;
  const QSize size = need.boundedTo(room.area.size());
  return QStyle::alignedRect(Qt::LeftToRight, align, size, room.area);
}

// A control placed over the drawn text of another (its sibling above it, or
// a control inside a frame over the frame's caption) hides that text.
void CheckCovered(const forms::Form& form, const forms::Control& c, QWidget* w, const QString& caption,
                  const QRect& text, std::vector<Fault>& out) {
  if (text.isEmpty()) return;
  // What stands on a picture box is drawn there on purpose (labels of units
  // over a map); forms and frames are laid out.
  if (!qobject_cast<QGroupBox*>(w) && !dynamic_cast<forms::Form*>(c.ContainerOf()) &&
      !dynamic_cast<forms::Frame*>(c.ContainerOf()))
    return;
  // The candidates: controls in the frame itself (over its caption), or the
  // siblings that come later in the stacking order (drawn over the text).
  QWidget* holder = qobject_cast<QGroupBox*>(w) ? w : w->parentWidget();
  if (!holder) return;
  const QRect inHolder = holder == w ? text : text.translated(w->pos());
  const QObjectList& kids = holder->children();
  const qsizetype own = holder == w ? -1 : kids.indexOf(w);
  for (forms::Control* other : form.Controls()) {
    QWidget* o = other->Widget();
    if (!o || o == w || o->parentWidget() != holder || o->isHidden()) continue;
    // Lines and shapes (outlines drawn over the form) are passed over.
    if (o->testAttribute(Qt::WA_TransparentForMouseEvents)) continue;
    if (kids.indexOf(o) < own) continue;
    if (!o->geometry().intersects(inHolder)) continue;
    out.push_back({NameOf(c), "text " + Quoted(caption) + " is covered by " + NameOf(*other)});
    return;
  }
}

void CheckCaption(const forms::Form& form, const forms::Control& c, QWidget* w, std::vector<Fault>& out) {
  const std::optional<Room> room = CaptionRoom(w);
  if (!room || room->text.trimmed().isEmpty()) return;
  const QSize need = TextNeeds(w->font(), room->text, room->wraps ? room->area.width() : 0);
  CheckCovered(form, c, w, room->text, TextRect(w, *room, need), out);
  const auto tooBig = [&](const char* what, int needs, int has) {
    std::ostringstream m;
    m << "text " << Quoted(room->text) << " is " << needs << " px " << what << ", its room " << has << " px";
    out.push_back({NameOf(c), m.str()});
  };
  if (need.width() > room->area.width()) tooBig("wide", need.width(), room->area.width());
  if (need.height() > room->area.height()) tooBig("high", need.height(), room->area.height());
}

// The palette role a control's text is drawn in.
std::optional<QPalette::ColorRole> TextRole(QWidget* w) {
  if (qobject_cast<QLabel*>(w)) return qobject_cast<QLabel*>(w)->text().isEmpty() ? std::nullopt
                                                                               : std::optional(QPalette::WindowText);
  if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title().isEmpty() ? std::nullopt : std::optional(QPalette::WindowText);
  if (qobject_cast<QAbstractButton*>(w)) return QPalette::ButtonText;
  if (auto* cb = qobject_cast<QComboBox*>(w)) return cb->isEditable() ? QPalette::Text : QPalette::ButtonText;
  if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QListWidget*>(w))
    return QPalette::Text;
  return std::nullopt;
}

void CheckDisabledLook(const forms::Control& c, QWidget* w, std::vector<Fault>& out) {
  if (w->isEnabled()) return;
  const std::optional<QPalette::ColorRole> role = TextRole(w);
  if (!role) return;
  const QPalette pal = w->palette();
  if (pal.color(QPalette::Disabled, *role) == pal.color(QPalette::Active, *role)) {
    out.push_back({NameOf(c), "disabled, but its text colour is the enabled one (" +
                                  pal.color(QPalette::Active, *role).name().toStdString() + ")"});
    return;
  }
  // The pixels: drawn as it is, and drawn with the enabled colours.
  const QImage asDisabled = w->grab().toImage();
  QPalette enabledLook = pal;
  for (int r = 0; r < QPalette::NColorRoles; ++r) {
    const auto role2 = static_cast<QPalette::ColorRole>(r);
    enabledLook.setBrush(QPalette::Disabled, role2, pal.brush(QPalette::Active, role2));
  }
  w->setPalette(enabledLook);
  const QImage asEnabled = w->grab().toImage();
  w->setPalette(pal);
  if (asDisabled == asEnabled) out.push_back({NameOf(c), "disabled, but drawn exactly as when enabled"});
}

// Whether every widget from w up to the client area overlaps its parent
// (a widget wholly outside is parked out of sight or scrolled away).
bool OnScreen(QWidget* w, QWidget* client) {
  for (QWidget* p = w; p && p != client; p = p->parentWidget()) {
    QWidget* parent = p->parentWidget();
    if (!parent) return false;
    if (!parent->rect().intersects(p->geometry())) return false;
  }
  return true;
}

// The frame a desktop window has around its client area: a title bar of 20
// pixels and borders of 4 on each side, so 28 pixels of height and 8 of
// width.
constexpr int kDesktopFrameHeight = 28;
constexpr int kDesktopFrameWidth = 8;

// What a desktop frame takes from the client area of a fixed-size window
// sized by its outer size (Width, Height) beyond the frame it has here: the
// window system of the tests may draw no title bar, a desktop's takes its
// room from the client area. Nothing for a window sized by its client area,
// a window without a frame, a child window (its frame is drawn here) and a
// sizable window (it lays out its client area when resized, and the user
// can enlarge it).
QSize DesktopFrameLoss(forms::Form& form) {
  const int border = form.BorderStyle();
  if (form.ClientSized() || (border != 1 && border != 3 && border != 4) || form.SubWindow() || form.MDIChild())
    return {};
  QWidget* win = form.Window();
  if (!win || (win->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) return {};
  const QSize has = win->frameGeometry().size() - win->size();
  return {std::max(0, kDesktopFrameWidth - has.width()), std::max(0, kDesktopFrameHeight - has.height())};
}

void CheckInside(const forms::Control& c, QWidget* w, const QSize& frameLoss, std::vector<Fault>& out) {
  // Picture boxes scroll what they hold; only forms and frames have edges
  // their controls must keep within.
  forms::Container* holder = c.ContainerOf();
  if (!dynamic_cast<forms::Form*>(holder) && !dynamic_cast<forms::Frame*>(holder)) return;
  // A picture box is a canvas that its window scrolls (a map larger than the
  // window, the icon grid): it may stand out on any side.
  if (dynamic_cast<const forms::PictureBox*>(&c)) return;
  QWidget* parent = w->parentWidget();
  if (!parent) return;
  const bool onForm = dynamic_cast<forms::Form*>(holder) != nullptr;
  QRect room = parent->rect();
  if (onForm) room.adjust(0, 0, -frameLoss.width(), -frameLoss.height());
  if (room.contains(w->geometry())) return;
  const QRect g = w->geometry();
  std::ostringstream m;
  m << "reaches out of its " << (onForm ? "form" : "frame") << ": " << g.x() << "," << g.y() << " " << g.width()
    << "x" << g.height() << " in " << room.width() << "x" << room.height();
  if (room != parent->rect()) m << " (the client area under a desktop title bar and borders)";
  out.push_back({NameOf(c), m.str()});
}

// The window's title: its outer width (frame included; a child window's
// frame in the main window) holds the whole caption in the title-bar font
// with the icon, the three title buttons and the borders beside it
// (forms::TitleBarWidth). Windows without a title bar are passed over.
void CheckTitle(forms::Form& form, std::vector<Fault>& out) {
  if (form.BorderStyle() == 0 && !form.SubWindow()) return;
  const std::string caption = form.Caption();
  const int need = forms::TitleBarWidth(caption);
  QWidget* outer = form.SubWindow() ? static_cast<QWidget*>(form.SubWindow()) : form.Window();
  const int has = form.SubWindow() ? outer->width() : outer->frameGeometry().width();
  if (need <= has) return;
  std::ostringstream m;
  m << "title " << Quoted(QString::fromStdString(caption)) << " needs a window " << need << " px wide, it is " << has
    << " px";
  out.push_back({form.Name(), m.str()});
}

}  // namespace

std::vector<Fault> Faults(forms::Form& form, Options options) {
  forms::DoEvents();
  std::vector<Fault> out;
  QWidget* client = form.ClientWidget();
  if (!form.Visible() || !client) {
    out.push_back({form.Name(), "not shown"});
    return out;
  }
  CheckTitle(form, out);
  const QSize frameLoss = options.desktopFrame ? DesktopFrameLoss(form) : QSize();
  for (forms::Control* c : form.Controls()) {
    QWidget* w = c->Widget();
    if (!w || !w->isVisibleTo(client) || !OnScreen(w, client)) continue;
    CheckInside(*c, w, frameLoss, out);
    CheckCaption(form, *c, w, out);
    CheckDisabledLook(*c, w, out);
  }
  return out;
}

::testing::AssertionResult LooksRight(forms::Form& form, Options options) {
  const std::vector<Fault> faults = Faults(form, options);
  if (faults.empty()) return ::testing::AssertionSuccess();
  ::testing::AssertionResult r = ::testing::AssertionFailure();
  r << form.Name() << " \"" << form.Caption() << "\":";
  for (const Fault& f : faults) r << "\n  " << f.control << ": " << f.what;
  return r;
}

QImage WithTitleBar(forms::Form& form) {
  forms::DoEvents();
  if (QMdiSubWindow* sub = form.SubWindow()) return sub->grab().toImage();
  if (!form.Window()) return {};
  const QImage inner = form.Window()->grab().toImage();
  constexpr int border = kDesktopFrameWidth / 2, title = kDesktopFrameHeight - kDesktopFrameWidth;
  constexpr int icon = 28, button = 26;
  QImage out(inner.width() + 2 * border, inner.height() + title + 2 * border, QImage::Format_RGB32);
  out.fill(QColor(96, 128, 176));
  QPainter p(&out);
  p.drawImage(border, border + title, inner);
  p.fillRect(border + 6, border + 2, 16, 16, QColor(230, 230, 240));  // the icon
  const int buttonsLeft = out.width() - border - 3 * button;
  p.setPen(Qt::white);
  const char* marks[3] = {"_", "[]", "x"};
  for (int i = 0; i < 3; ++i) {
    const QRect b(buttonsLeft + i * button + 2, border + 2, button - 4, title - 4);
    p.drawRect(b.adjusted(0, 0, -1, -1));
    p.drawText(b, Qt::AlignCenter, marks[i]);
  }
  const QFont font = QApplication::font("QMdiSubWindowTitleBar");
  p.setFont(font);
  const QRect text(border + icon, border, std::max(0, buttonsLeft - border - icon - 4), title);
  const QString caption = QString::fromStdString(form.Caption());
  p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, QFontMetrics(font).elidedText(caption, Qt::ElideRight, text.width()));
  return out;
}

::testing::AssertionResult AllShownFormsLookRight() {
  std::string faults;
  for (forms::Form* f : std::vector<forms::Form*>(forms::Forms())) {
    if (!f->IsLoaded() || !f->Visible()) continue;
    const ::testing::AssertionResult one = LooksRight(*f);
    if (!one) faults += std::string(one.message()) + "\n";
  }
  if (faults.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << faults;
}

}  // namespace formcheck
