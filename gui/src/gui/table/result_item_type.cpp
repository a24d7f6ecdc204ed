/*
 * Turns a result item's enum name into a title and a lower-case export name, and sorts items into
 * CSV and image exports by bit mask.
 */
#include "gui/result_item_type.h"

namespace gui::internal {
namespace {

constexpr std::uint32_t CSV_ITEMS = 0x71E4E;
constexpr std::uint32_t IMAGE_ITEMS = 0x2090;

QString itemName(ResultItemType item) {
  const std::string_view name = EnumIO<ResultItemType>::str(item);
  return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

// Bit n of the set stands for the item with value n: 0x2090 >> 4 is 0x209, which is odd, so value
// 4 is in IMAGE_ITEMS. The bound keeps the shift below the 32 bits of the type.
bool inSet(std::uint32_t set, ResultItemType item) {
  const auto value = static_cast<std::uint32_t>(item);
  return value <= 18 && ((set >> value) & 1U) != 0;
}

}  // namespace

QString resultItemTitle(ResultItemType item) {
  const QString name = itemName(item);
  QString title;
  for (qsizetype i = 0; i < name.size(); ++i) {
    if (i > 0 && name[i].isUpper()) title += QLatin1Char(' ');
    title += name[i];
  }
  return title;
}

QString resultItemExportName(ResultItemType item) {
  const QString name = itemName(item);
  QString base;
  for (qsizetype i = 0; i < name.size(); ++i) {
    if (name[i].isUpper()) {
      // AbCd becomes ab_cd.
      if (i > 0) base += QLatin1Char('_');
      base += name[i].toLower();
    } else {
      base += name[i];
    }
  }
  return base;
}

bool isCsvExportItem(ResultItemType item) { return inSet(CSV_ITEMS, item); }
bool isImageExportItem(ResultItemType item) { return inSet(IMAGE_ITEMS, item); }

}  // namespace gui::internal
