/*
 * Paints a frameless start-up card and animates two text lines on it while the application loads.
 * The constructor builds the widget tree first, because refreshDisplay() writes into labels that
 * setupUi() creates. The timer stays idle until enterLoadingMode() starts it; from then on a
 * timeout raises tickCount and redraws the texts. tickCount and phaseText are the only state
 * behind the animation, and refreshDisplay() derives both lines from them, so code that changes
 * either one calls it afterwards. Looks come from one style sheet that finds its targets by object
 * name.
 */
#include "gui/widgets/startup_splash_widget.h"

#include <QApplication>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QStringList>
#include <QVBoxLayout>

#include "gui/build_info.h"
#include "gui/common.h"

namespace gui::internal {

namespace {

constexpr const char* kProductLongName = "Nivarel Reaction Analyzer";
constexpr const char* kVersion = "2.1.6";

// Both values go into one arg() call, which fills the two places in a single pass, so a percent
// sign inside the declarations would not be taken for another place marker.
QString rule(const char* selector, const char* declarations) {
  return QStringLiteral("%1 {  %2}").arg(QLatin1String(selector), QLatin1String(declarations));
}

// The sheet is set on the splash itself and reaches its children from there. The names after #
// must match the setObjectName() calls in setupUi(), makeLabel() and makePill(); a renamed widget
// silently loses its style. The plain QLabel rule has lower specificity than the named ones, so it
// only supplies the transparent background that they leave out.
QString cardStyleSheet() {
  return rule("QWidget#startupSplashPage", "background: transparent;") +
         rule("QFrame#startupOuterCard",
              "background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 rgba(255,255,255,248), stop:1 "
              "rgba(244,247,251,244));  border: 1px solid rgba(36, 56, 78, 32);  border-radius: 28px;") +
         rule("QFrame#startupHeroBand",
              "border-top-left-radius: 28px;  border-top-right-radius: 28px;  background: qlineargradient(x1:0, "
              "y1:0, x2:1, y2:0, stop:0 #153C61, stop:0.55 #245A84, stop:1 #D86D2E);") +
         rule("QFrame#startupLogoShell",
              "background: rgba(255, 255, 255, 28);  border: 1px solid rgba(255, 255, 255, 54);  border-radius: "
              "22px;") +
         QStringLiteral("QLabel { background: transparent; }") +
         rule("QLabel#startupChip", "color: #DCEAF8;  font-size: 11px;  font-weight: 700;  letter-spacing: 2px;") +
         rule("QLabel#startupTitle", "color: #FFFFFF;  font-size: 30px;  font-weight: 800;  letter-spacing: 1px;") +
         rule("QLabel#startupSubtitle", "color: rgba(255, 255, 255, 210);  font-size: 14px;  font-weight: 500;") +
         rule("QLabel#startupStatus", "font-size: 16px;  font-weight: 600;") +
         rule("QLabel#startupDetail", "font-size: 13px;  font-weight: 500;") +
         rule("QLabel#startupFooter", "font-size: 13px;") +
         rule("QFrame#startupInfoPill",
              "background: rgba(22, 58, 90, 10);  border: 1px solid rgba(22, 58, 90, 26);  border-radius: 14px;");
}

// The object name selects the style rule, so it has to be one of the names in cardStyleSheet().
// Wrapping is on by default here; the chip turns it off again. The parent owns the label.
QLabel* makeLabel(const QString& objectName, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(objectName);
  label->setWordWrap(true);
  return label;
}

// The pills share one object name and so one style rule. The inner label has no name of its own
// and carries its font in a private style sheet.
QFrame* makePill(const QString& text, QWidget* parent) {
  auto* pill = new QFrame(parent);
  pill->setObjectName(QStringLiteral("startupInfoPill"));
  auto* layout = new QHBoxLayout(pill);
  layout->setContentsMargins(14, 8, 14, 8);
  layout->setSpacing(0);
  auto* label = new QLabel(text, pill);
  label->setStyleSheet(QStringLiteral("font-size: 12px; font-weight: 600; background: transparent;"));
  layout->addWidget(label);
  return pill;
}

}  // namespace

StartupSplashWidget::StartupSplashWidget(QWidget* parent) : QWidget(parent) {
  setupUi();
  // Two ticks a second; the interval alone does not start the timer.
  animationTimer.setInterval(500);
  connect(&animationTimer, &QTimer::timeout, this, [this] {
    ++tickCount;
    refreshDisplay();
  });
  // Fills both lines for tick 0, so the card already has text if it is shown before loading mode
  // begins.
  refreshDisplay();
}

StartupSplashWidget::~StartupSplashWidget() = default;

// Resets the cycle to its first glyph and phase. Starting a timer that already runs restarts its
// interval, so repeated calls are harmless; a fixed phase text set earlier stays in force.
void StartupSplashWidget::enterLoadingMode() {
  tickCount = 0;
  refreshDisplay();
  animationTimer.start();
}

// Takes effect at once rather than at the next tick, and leaves the tick count alone, so the
// spinner does not jump back.
void StartupSplashWidget::setPhaseText(const QString& text) {
  phaseText = text;
  refreshDisplay();
}

void StartupSplashWidget::refreshDisplay() {
  // Both lists are built once, on the first call, so the translated phases keep the language that
  // was active then.
  static const QStringList glyphs{QString::fromUtf8("\u25CF"), QString::fromUtf8("\u25D0"),
                                  QString::fromUtf8("\u25D3"), QString::fromUtf8("\u25D1"),
                                  QString::fromUtf8("\u25D2")};
  static const QStringList phases{tr("Starting application..."), tr("Loading core modules..."),
                                  tr("Preparing workspace..."), tr("Finalizing startup...")};
  // Five glyphs and four phases wrap independently, so the pair repeats after 20 ticks, or 10
  // seconds. At tick 6 the glyph index is 6 % 5 = 1 and the phase index 6 % 4 = 2, "Preparing
  // workspace...". The detail line keeps cycling even when a fixed text replaces the phase in the
  // status line.
  const QString& phase = phases.at(tickCount % phases.size());
  statusLabel->setText(tr("%1  %2").arg(glyphs.at(tickCount % glyphs.size()), phaseText.isEmpty() ? phase : phaseText));
  detailLabel->setText(phase);
}

QString StartupSplashWidget::statusText() const { return statusLabel->text(); }

QString StartupSplashWidget::detailText() const { return detailLabel->text(); }

void StartupSplashWidget::setupUi() {
  setObjectName(QStringLiteral("startupSplashPage"));
  setWindowTitle(QAPP_NAME);
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setWindowModality(Qt::ApplicationModal);
  // Leaves the window area around the card see-through, which lets the rounded corners and the
  // shadow show. The next attribute makes a QWidget subclass paint the background its style sheet
  // asks for.
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_StyledBackground);
  setFixedSize(680, 460);
  setStyleSheet(cardStyleSheet());

  auto* outer = new QVBoxLayout(this);
  // Of the fixed 680 px width, 680 - 2 * 36 = 608 remain for the card, which fits its 600 to 640
  // limits. The margins also give the shadow room, as nothing can be painted outside the window.
  outer->setContentsMargins(36, 32, 36, 32);
  outer->addStretch();
  auto* row = new QHBoxLayout();
  row->addStretch();
  outerCard = new QFrame(this);
  outerCard->setObjectName(QStringLiteral("startupOuterCard"));
  outerCard->setMinimumWidth(600);
  outerCard->setMaximumWidth(640);
  auto* shadow = new QGraphicsDropShadowEffect(outerCard);
  shadow->setBlurRadius(46);
  shadow->setOffset(0, 16);
  shadow->setColor(QColor(20, 36, 52, 50));
  outerCard->setGraphicsEffect(shadow);
  row->addWidget(outerCard);
  row->addStretch();
  outer->addLayout(row);
  outer->addStretch();

  auto* cardLayout = new QVBoxLayout(outerCard);
  // Without margins the hero band touches the card's edges, which is why its top corners use the
  // same 28 px radius as the card.
  cardLayout->setContentsMargins(0, 0, 0, 0);
  cardLayout->setSpacing(0);

  heroBand = new QFrame(outerCard);
  heroBand->setObjectName(QStringLiteral("startupHeroBand"));
  heroBand->setMinimumHeight(178);
  auto* bandLayout = new QHBoxLayout(heroBand);
  bandLayout->setContentsMargins(28, 24, 28, 24);
  bandLayout->setSpacing(18);
  auto* column = new QVBoxLayout();
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);
  chipLabel = makeLabel(QStringLiteral("startupChip"), heroBand);
  chipLabel->setWordWrap(false);
  chipLabel->setText(QAPP_NAME.toUpper());
  titleLabel = makeLabel(QStringLiteral("startupTitle"), heroBand);
  titleLabel->setText(QString::fromUtf8(kProductLongName));
  subtitleLabel = makeLabel(QStringLiteral("startupSubtitle"), heroBand);
  subtitleLabel->setText(
      tr("A powerful tool to automatically analyze complex chemical reaction mechanisms from ReaxFF MD simulations."));
  column->addWidget(chipLabel);
  column->addWidget(titleLabel);
  column->addWidget(subtitleLabel);
  column->addStretch();
  // Stretch 1 hands the spare width to the text column, while the logo shell keeps its fixed size
  // at the right.
  bandLayout->addLayout(column, 1);
  auto* logoShell = new QFrame(heroBand);
  logoShell->setObjectName(QStringLiteral("startupLogoShell"));
  logoShell->setFixedSize(124, 124);
  auto* shellLayout = new QVBoxLayout(logoShell);
  // The margins leave 124 - 2 * 20 = 84 px, exactly the logo's size; change the three numbers
  // together.
  shellLayout->setContentsMargins(20, 20, 20, 20);
  shellLayout->setAlignment(Qt::AlignCenter);
  logoLabel = new QLabel(logoShell);
  logoLabel->setFixedSize(84, 84);
  logoLabel->setScaledContents(true);
  // QIcon may return a smaller pixmap than requested but does not enlarge one; the scaled contents
  // setting stretches it to the label.
  logoLabel->setPixmap(QIcon(QStringLiteral(":/images/nivarel.png")).pixmap(84, 84));
  shellLayout->addWidget(logoLabel);
  bandLayout->addWidget(logoShell, 0, Qt::AlignRight | Qt::AlignVCenter);
  cardLayout->addWidget(heroBand);

  auto* body = new QFrame(outerCard);
  auto* bodyLayout = new QVBoxLayout(body);
  bodyLayout->setContentsMargins(28, 24, 28, 30);
  bodyLayout->setSpacing(16);
  // These two labels stay empty here and get their text from refreshDisplay().
  statusLabel = makeLabel(QStringLiteral("startupStatus"), body);
  detailLabel = makeLabel(QStringLiteral("startupDetail"), body);
  bodyLayout->addWidget(statusLabel);
  bodyLayout->addWidget(detailLabel);
  auto* pills = new QHBoxLayout();
  pills->setSpacing(12);
  pills->addWidget(makePill(tr("Version %1").arg(QLatin1String(kVersion)), body));
  pills->addWidget(makePill(tr("Date %1").arg(QLatin1String(build::kDate)), body));
  pills->addWidget(makePill(tr("Build %1").arg(QLatin1String(build::kRevision).left(8)), body));
  // Takes up the remaining width, so the pills keep their natural size at the left.
  pills->addStretch();
  bodyLayout->addLayout(pills);
  bodyLayout->addStretch();
  footerLabel = makeLabel(QStringLiteral("startupFooter"), body);
  footerLabel->setText(tr("Made by the Nivarel developers for the reactive MD community."));
  bodyLayout->addWidget(footerLabel);
  cardLayout->addWidget(body);
}

}  // namespace gui::internal
