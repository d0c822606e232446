/*
 * Converts rows of the customer, plant and part tables between QSqlRecord and plain structs. The
 * text columns of customers and plants are listed once as pairs of field name and member, so
 * ReadTexts and WriteTexts walk the same list in both directions. Reading fills every member; a
 * missing or NULL field gives key 0 or an empty text. Writing sets only the fields the record has
 * and leaves each table's own key untouched.
 */
#include "masterdata/master_records.h"

#include <QVariant>
#include <array>
#include <utility>

namespace dravik {

namespace {

// A column name with a pointer to the QString member that holds it, used both to read and to
// write.
template <typename Row>
using TextField = std::pair<const char*, QString Row::*>;

constexpr std::array<TextField<CustomerRow>, 16> kCustomerTexts = {{
    {"Name", &CustomerRow::Name},
    {"Vorname", &CustomerRow::Vorname},
    {"Firma1", &CustomerRow::Firma1},
    {"Firma2", &CustomerRow::Firma2},
    {"PLZ", &CustomerRow::PLZ},
    {"Landeskennzeichen", &CustomerRow::Landeskennzeichen},
    {"Ort", &CustomerRow::Ort},
    {"Kurzbeschreibung", &CustomerRow::Kurzbeschreibung},
    {"Strasse", &CustomerRow::Strasse},
    {"Land", &CustomerRow::Land},
    {"Telefon", &CustomerRow::Telefon},
    {"Telefax", &CustomerRow::Telefax},
    {"Mobilfon", &CustomerRow::Mobilfon},
    {"Email", &CustomerRow::Email},
    {"Internet", &CustomerRow::Internet},
    {"UStID", &CustomerRow::UStID},
}};

constexpr std::array<TextField<PlantRow>, 6> kPlantTexts = {{
    {"PV-Anlage", &PlantRow::PV_Anlage},
    {"Strasse", &PlantRow::Strasse},
    {"PLZ", &PlantRow::PLZ},
    {"Ort", &PlantRow::Ort},
    {"Landeskennzeichen", &PlantRow::Landeskennzeichen},
    {"Land", &PlantRow::Land},
}};

qint64 Key(const QSqlRecord& record, const QString& field) {
  return record.value(field).toLongLong();  // 0 for a missing field or NULL
}

template <typename Row, std::size_t N>
void ReadTexts(const QSqlRecord& record, Row& row, const std::array<TextField<Row>, N>& fields) {
  for (const auto& [name, member] : fields)
    row.*member = record.value(QString::fromLatin1(name)).toString();
}

template <typename Row, std::size_t N>
void WriteTexts(QSqlRecord& record, const Row& row, const std::array<TextField<Row>, N>& fields) {
  for (const auto& [name, member] : fields) {
    const int i = record.indexOf(QString::fromLatin1(name));
    // Fields the record lacks are skipped, so a record with fewer columns takes only the ones it
    // has.
    if (i >= 0) record.setValue(i, row.*member);
  }
}

void SetIfPresent(QSqlRecord& record, const QString& field, const QVariant& value) {
  const int i = record.indexOf(field);
  if (i >= 0) record.setValue(i, value);
}

}  // namespace

CustomerRow CustomerRow::FromRecord(const QSqlRecord& record) {
  CustomerRow row;
  row.Kundennummer = Key(record, QStringLiteral("Kundennummer"));
  ReadTexts(record, row, kCustomerTexts);
  return row;
}

void CustomerRow::ToRecord(QSqlRecord& record) const {
  // Kundennummer is not written, so the record keeps its own key.
  WriteTexts(record, *this, kCustomerTexts);
}

PlantRow PlantRow::FromRecord(const QSqlRecord& record) {
  PlantRow row;
  row.Kundennummer = Key(record, QStringLiteral("Kundennummer"));
  row.Anlagennummer = Key(record, QStringLiteral("Anlagennummer"));
  ReadTexts(record, row, kPlantTexts);
  return row;
}

void PlantRow::ToRecord(QSqlRecord& record) const {
  // The owning customer's key is written; Anlagennummer, the plant's own key, is not.
  SetIfPresent(record, QStringLiteral("Kundennummer"), Kundennummer);
  WriteTexts(record, *this, kPlantTexts);
}

PartRow PartRow::FromRecord(const QSqlRecord& record) {
  PartRow row;
  row.Id = Key(record, QStringLiteral("Id"));
  row.Anlagennummer = Key(record, QStringLiteral("Anlagennummer"));
  row.Anlagenteil = record.value(QStringLiteral("Anlagenteil")).toString();
  return row;
}

void PartRow::ToRecord(QSqlRecord& record) const {
  // Id is left alone; only the owning plant and the part's name are written.
  SetIfPresent(record, QStringLiteral("Anlagennummer"), Anlagennummer);
  SetIfPresent(record, QStringLiteral("Anlagenteil"), Anlagenteil);
}

}  // namespace dravik
