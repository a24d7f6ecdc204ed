/*
 * Shows the periodic table as a grid of coloured, checkable buttons and, in choose mode, reports
 * the element picked. Constant tables hold the categories, the button runs and the group labels;
 * the constructor turns them into widgets and then connects the buttons it finds in the container.
 * A click shows the element's data and remembers its button, which OK reads later. A double click
 * chooses at once. The choice leaves the dialog through the acceptChosenAtom signal, sent before
 * the dialog closes. The two series cells stand for a range of elements and can be looked at but
 * not chosen.
 */
#include "gui/widgets/periodic_elements_table_widget.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>

#include <array>
#include <cmath>

#include "gui/window_utils.h"
#include "nuclid/atoms.h"
#include "ui_periodic_elements_table_widget.h"

namespace gui::internal {

namespace {

constexpr int kCellSize = 40;
// These texts serve as button captions and as keys. The same spelling must appear in kCategories
// for the colour and in kGridRows for the cell, or isSeries() no longer recognises the button.
const QString kLanthanides = QStringLiteral("57-71");
const QString kActinides = QStringLiteral("89-103");

// Has to be asked before a caption is used as an element symbol: a range such as "57-71" names no
// single atom to look up or to choose.
bool isSeries(const QString& text) { return text == kLanthanides || text == kActinides; }

struct Category {
  const char* legend;  // null: no legend entry
  int red, green, blue;
  // Button captions separated by single spaces; buttonStyleOf() compares whole entries.
  const char* members;
};

// The order matters: kLegendOrder in buildLegend() refers to these entries by index, so an entry
// inserted in the middle shifts the legend. The last two have no legend text and must stay out of
// that order. QT_TRANSLATE_NOOP only marks a text for translation; buildLegend() translates it,
// using the same context.
const std::array<Category, 10> kCategories{{
    {QT_TRANSLATE_NOOP("ElementsPeriodicTable", "Alkalis Metals"), 0, 255, 0, "Li Na K Rb Cs Fr"},
    {QT_TRANSLATE_NOOP("ElementsPeriodicTable", "Alkaline Earth Metals"), 0, 255, 127, "Be Mg Ca Sr Ba Ra"},
    {QT_TRANSLATE_NOOP("ElementsPeriodicTable", "Transition Metals"), 85, 170, 255,
     "Sc Ti V Cr Mn Fe Co Ni Cu Zn Y Zr Nb Mo Tc Ru Rh Pd Ag Cd Hf Ta W Re Os Ir Pt Au Hg Rf Db Sg Bh Hs Mt Ds Rg Cn"},
    {QT_TRANSLATE_NOOP("ElementsPeriodicTable", "Main group"), 255, 85, 255, "Al Ga In Sn Tl Pb Bi Fl Lv"},
    {QT_TRANSLATE_NOOP("ElementsPeriodicTable", "Metalloids"), 208, 255, 0, "Ge Sb Po"},
    {QT_TRANSLATE_NOOP("ElementsPeriodicTable", "Non-metals"), 243, 146, 26, "H B C N O Si P S As Se Te Nh Mc"},
    {QT_TRANSLATE_NOOP("ElementsPeriodicTable", "Halogens"), 20, 94, 255, "F Cl Br I At Ts"},
    {QT_TRANSLATE_NOOP("ElementsPeriodicTable", "Noble Gases"), 255, 170, 127, "He Ne Ar Kr Xe Rn Og"},
    {nullptr, 163, 0, 244, "La Ce Pr Nd Pm Sm Eu Gd Tb Dy Ho Er Tm Yb Lu 57-71"},
    {nullptr, 117, 0, 175, "Ac Th Pa U Np Pu Am Cm Bk Cf Es Fm Md No Lr 89-103"},
}};

// Runs of buttons in consecutive columns of one grid row.
struct GridRow {
  // Row 1 holds group labels only, so period n stands on row n + 1. Rows 10 and 11 hold the two
  // series below the table.
  int row;
  int firstColumn;
  const char* texts;
};

// A run takes one column per text. On row 7, "Cs Ba" fills columns 1 and 2, "57-71" column 3, and
// the 15 symbols from Hf to Rn columns 4 to 18. Runs of one row must not overlap. The order of the
// entries is also the tab order.
const std::array<GridRow, 16> kGridRows{{
    {2, 1, "H"},
    {2, 18, "He"},
    {3, 1, "Li Be"},
    {3, 13, "B C N O F Ne"},
    {4, 1, "Na Mg"},
    {4, 13, "Al Si P S Cl Ar"},
    {5, 1, "K Ca Sc Ti V Cr Mn Fe Co Ni Cu Zn Ga Ge As Se Br Kr"},
    {6, 1, "Rb Sr Y Zr Nb Mo Tc Ru Rh Pd Ag Cd In Sn Sb Te I Xe"},
    {7, 1, "Cs Ba"},
    {7, 3, "57-71"},
    {7, 4, "Hf Ta W Re Os Ir Pt Au Hg Tl Pb Bi Po At Rn"},
    {8, 1, "Fr Ra"},
    {8, 3, "89-103"},
    {8, 4, "Rf Db Sg Bh Hs Mt Ds Rg Cn Nh Fl Mc Lv Ts Og"},
    {10, 4, "La Ce Pr Nd Pm Sm Eu Gd Tb Dy Ho Er Tm Yb Lu"},
    {11, 4, "Ac Th Pa U Np Pu Am Cm Bk Cf Es Fm Md No Lr"},
}};

struct GroupLabel {
  int row;
  int column;
  const char* text;
};

// A label sits in the free cell right above the topmost button of its column: row 4, column 3 is
// above Sc on row 5. The one at row 4, column 9 stands in the middle of columns 8 to 10 and serves
// all three. The Roman numerals are single Unicode characters, hence the fromUtf8() when they are
// shown.
const std::array<GroupLabel, 16> kGroupLabels{{
    {1, 1, "\u2160A"}, {1, 18, "0"},         {2, 2, "\u2161A"},  {2, 13, "\u2162A"},
    {2, 14, "\u2163A"}, {2, 15, "\u2164A"},  {2, 16, "\u2165A"}, {2, 17, "\u2166A"},
    {4, 3, "\u2162B"}, {4, 4, "\u2163B"},    {4, 5, "\u2164B"},  {4, 6, "\u2165B"},
    {4, 7, "\u2166B"}, {4, 9, "\u2167"},     {4, 11, "\u2160B"}, {4, 12, "\u2161B"},
}};

// WCAG's relative luminance of a colour.
double luminance(const QColor& colour) {
  // Undoes the sRGB gamma of one channel, given in the range 0 to 1, because the weights below
  // apply to linear light.
  const auto linear = [](double channel) {
    return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

// Black or white, whichever reads better on `background`: the text colour must not come
// from the style, whose light text is unreadable on green and its dark text on purple.
QColor textColourOn(const QColor& background) {
  const double lit = luminance(background);
  // Compares the contrast with black, on the left, with that of white; a tie gives black. Pure
  // green has luminance 0.7152, so black reaches about 15.3 against 1.4 for white. The purple 163,
  // 0, 244 has about 0.14, where white wins with about 5.4 to 3.9.
  return (lit + 0.05) / 0.05 >= 1.05 / (lit + 0.05) ? QColor(Qt::black) : QColor(Qt::white);
}

QString buttonStyleOf(const QString& text) {
  for (const Category& category : kCategories) {
    // Splitting first makes this a match of whole symbols; a plain substring search would find "S"
    // in "Sc" and give sulfur the colour of the transition metals.
    if (QString::fromLatin1(category.members).split(' ').contains(text)) {
      const QColor background(category.red, category.green, category.blue);
      // No padding: a style's button padding leaves a 40-pixel cell too little room for "89-103".
      // The checked cell is outlined in the text colour, so that the selection shows on any colour.
      return QStringLiteral(
                 "QPushButton { background-color: %1; color: %2; padding: 0px; }"
                 " QPushButton:checked { border: 2px solid %2; }")
          .arg(background.name(), textColourOn(background).name());
    }
  }
  // A caption in no category gets an empty style sheet and so keeps the look of the application's
  // style.
  return {};
}

// Labels have the same fixed size as the buttons, so both line up in the grid. The parent owns the
// label.
QLabel* cellLabel(QWidget* parent, const QString& text, Qt::Alignment alignment) {
  auto* label = new QLabel(text, parent);
  label->setFixedSize(kCellSize, kCellSize);
  label->setAlignment(alignment);
  return label;
}

}  // namespace

PeriodicTableButton::PeriodicTableButton(QWidget* parent) : QPushButton(parent) {
  // The mark by which the dialog's constructor picks the buttons to connect.
  setProperty("pteitem", true);
}

void PeriodicTableButton::mouseDoubleClickEvent(QMouseEvent* event) {
  // The base class treats the second press like a normal one, so the button still reacts as usual.
  // The first click of the pair has already emitted clicked(), so the element is current before
  // doubleClicked() goes out.
  QPushButton::mouseDoubleClickEvent(event);
  emit doubleClicked();
}

// The order is fixed: setupUi() creates the container and layouts, buildElementGrid() fills them,
// and only then can the loop at the end find buttons to connect.
ElementsPeriodicTablePanel::ElementsPeriodicTablePanel(QWidget* parent, bool chooseMode)
    : QDialog(parent), chooseMode_(chooseMode), ui_(new Ui::ElementsPeriodicTable) {
  ui_->setupUi(this);
  ui_->elementsButtonContainers->setObjectName("elementsButtonContainers");
  buildElementGrid();
  buildLegend();
  connect(ui_->buttonBox, &QDialogButtonBox::helpRequested, this, &ElementsPeriodicTablePanel::onHelpRequested);
  connect(ui_->buttonBox, &QDialogButtonBox::accepted, this, &ElementsPeriodicTablePanel::onAccepted);
  connect(ui_->buttonBox, &QDialogButtonBox::rejected, this, &ElementsPeriodicTablePanel::onCanceled);
  for (QObject* child : ui_->elementsButtonContainers->children()) {
    // The container's children also include labels and possibly a layout, which the cast filters
    // out. All buttons share the same two slots, which find out through sender() which one was
    // used.
    auto* button = qobject_cast<PeriodicTableButton*>(child);
    if (!button || !button->property("pteitem").toBool()) continue;
    connect(button, &QPushButton::clicked, this, &ElementsPeriodicTablePanel::updateCurrentElementInfo);
    connect(button, &PeriodicTableButton::doubleClicked, this, &ElementsPeriodicTablePanel::elementButtonDoubleClicked);
  }
}

// Frees only the struct of pointers; the widgets themselves are children of the dialog and go with
// it.
ElementsPeriodicTablePanel::~ElementsPeriodicTablePanel() { delete ui_; }

const char* ElementsPeriodicTablePanel::helpUrl() {
  return "https://www.researchgate.net/publication/296467525_AtomicWeightsOfTheElements_2013_IUPAC_Technical_Report";
}

void ElementsPeriodicTablePanel::buildElementGrid() {
  QWidget* container = ui_->elementsButtonContainers;
  auto* grid = ui_->elementsGridLayout;
  for (int period = 1; period <= 7; ++period) {
    grid->addWidget(cellLabel(container, QString::number(period), Qt::AlignRight | Qt::AlignVCenter), period + 1, 0);
    // An empty label as wide as the period numbers in column 0 gives the table the same margin on
    // the right.
    grid->addWidget(cellLabel(container, QString(), Qt::AlignRight | Qt::AlignVCenter), period + 1, 20);
  }
  for (const GroupLabel& label : kGroupLabels) {
    grid->addWidget(cellLabel(container, QString::fromUtf8(label.text), Qt::AlignHCenter | Qt::AlignBottom),
                    label.row, label.column);
  }
  // Sets the two series rows apart from the main table: row 9 has no buttons, and the spacer takes
  // up spare height.
  grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 9, 15);
  // Buttons in focus order: row by row, left to right.
  QWidget* previous = nullptr;
  PeriodicTableButton* hydrogen = nullptr;
  for (const GridRow& row : kGridRows) {
    int column = row.firstColumn;
    for (const QString& text : QString::fromLatin1(row.texts).split(' ')) {
      auto* button = new PeriodicTableButton(container);
      button->setText(text);
      button->setFixedSize(kCellSize, kCellSize);
      button->setCheckable(true);
      // Buttons with the same parent exclude each other, so the whole table has one checked cell
      // without a button group.
      button->setAutoExclusive(true);
      button->setStyleSheet(buttonStyleOf(text));
      if (isSeries(text)) {
        button->setProperty("excluded", true);
        // "89-103" fits a 40-pixel cell only in a smaller font.
        QFont font = button->font();
        font.setPointSizeF(font.pointSizeF() * 0.8);
        button->setFont(font);
      }
      if (text == QLatin1String("H")) hydrogen = button;
      grid->addWidget(button, row.row, column++);
      // Links each button to the one before it, across the ends of runs and rows too.
      if (previous) QWidget::setTabOrder(previous, button);
      previous = button;
    }
  }
  if (hydrogen) hydrogen->setChecked(true);
}

void ElementsPeriodicTablePanel::buildLegend() {
  // Indices into kCategories by legend row and column: row 0, column 1 is 5, the non-metals.
  // Swatches and buttons take their colour from the same entry, so they cannot drift apart.
  static constexpr std::array<std::array<int, 4>, 2> kLegendOrder{{{0, 5, 6, 3}, {1, 2, 7, 4}}};
  for (int row = 0; row < 2; ++row) {
    for (int column = 0; column < 4; ++column) {
      const Category& category = kCategories[kLegendOrder[row][column]];
      auto* cell = new QWidget(ui_->legendWidget);
      cell->setMinimumSize(50, 30);
      cell->setMaximumHeight(30);
      auto* layout = new QHBoxLayout(cell);
      layout->setContentsMargins(0, 0, 0, 0);
      auto* swatch = new QLabel(cell);
      swatch->setFixedSize(30, 30);
      swatch->setStyleSheet(QStringLiteral("background-color: rgb(%1, %2, %3);")
                                .arg(category.red)
                                .arg(category.green)
                                .arg(category.blue));
      auto* text = new QLabel(QCoreApplication::translate("ElementsPeriodicTable", category.legend), cell);
      text->setStyleSheet(QStringLiteral("font: 8pt \"Consolas\";"));
      text->setAlignment(Qt::AlignCenter);
      text->setMinimumWidth(100);
      layout->addWidget(swatch);
      layout->addWidget(text);
      ui_->legendLayout->addWidget(cell, row, column);
    }
  }
}

void ElementsPeriodicTablePanel::updateCurrentElementInfo() {
  // sender() is set only while a signal is being delivered; called directly, the slot returns
  // without a change.
  auto* button = qobject_cast<PeriodicTableButton*>(sender());
  if (!button) return;
  // Stored before the series test, so that OK can tell that a series is selected and refuse it,
  // instead of using the element clicked before.
  currentElementButton_ = button;
  const QString text = button->text();
  ui_->atomicSymbolLabel->setText(text);
  if (isSeries(text)) {
    ui_->atomicNumberLabel->setText("-");
    ui_->atomicMassLabel->setText("-");
    ui_->atomicNameLabel->setText(text == kLanthanides ? "Lanthanides" : "Actinides");
    return;
  }
  const atoms::Atom& atom = atoms::atomBySymbol(text.toStdString());
  ui_->atomicNumberLabel->setText(QString::number(atom.number));
  // Six significant digits: 196.96657 is shown as 196.967.
  ui_->atomicMassLabel->setText(QString::number(static_cast<double>(atom.mass), 'g', 6));
  ui_->atomicNameLabel->setText(QString::fromStdString(atom.name));
}

void ElementsPeriodicTablePanel::elementButtonDoubleClicked() {
  // In browsing mode a double click has no effect beyond those of its clicks.
  if (!chooseMode_) return;
  auto* button = qobject_cast<PeriodicTableButton*>(sender());
  // A series is passed over silently here, whereas OK explains the refusal in a message box.
  if (!button || isSeries(button->text())) return;
  emit acceptChosenAtom(button->text());
  close();
}

void ElementsPeriodicTablePanel::onAccepted() {
  if (chooseMode_ && currentElementButton_) {
    const QString text = currentElementButton_->text();
    if (isSeries(text)) {
      QMessageBox::information(this, tr("Invalid Selection"),
                               tr("Cannot add element groups, please select a specific element"), QMessageBox::Ok);
      // The dialog stays open so that the user can pick a single element.
      return;
    }
    emit acceptChosenAtom(text);
  }
  // Reached after a choice has been sent, and also in browsing mode or with no current element,
  // when OK merely closes.
  close();
}

void ElementsPeriodicTablePanel::onCanceled() { close(); }

void ElementsPeriodicTablePanel::onHelpRequested() { openUrlWithEdge(QString::fromLatin1(helpUrl())); }

}  // namespace gui::internal
