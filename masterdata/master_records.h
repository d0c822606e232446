#pragma once

#include <QSqlRecord>
#include <QString>
#include <QtGlobal>

namespace dravik {

// Rows of the address tables as the choosers hand them to their callers. Key 0: no row (an
// empty table); its texts are then empty.

struct CustomerRow {  // table Ad1
  qint64 Kundennummer = 0;
  QString Name, Vorname, Firma1, Firma2, PLZ, Landeskennzeichen, Ort;
  QString Kurzbeschreibung;  // the free note labelled "Bemerkung"
  QString Strasse, Land, Telefon, Telefax, Mobilfon, Email, Internet, UStID;

  static CustomerRow FromRecord(const QSqlRecord& record);
  // Fills the fields of `record` (a record of table Ad1) that it has.
  void ToRecord(QSqlRecord& record) const;
};

struct PlantRow {  // table PLANTS
  qint64 Kundennummer = 0;
  qint64 Anlagennummer = 0;
  QString PV_Anlage;  // field "PV-Anlage": the plant's name
  QString Strasse, PLZ, Ort, Landeskennzeichen, Land;

  static PlantRow FromRecord(const QSqlRecord& record);
  void ToRecord(QSqlRecord& record) const;
};

struct PartRow {  // table PARTS
  qint64 Id = 0;
  qint64 Anlagennummer = 0;
  QString Anlagenteil;  // the part's name

  static PartRow FromRecord(const QSqlRecord& record);
  void ToRecord(QSqlRecord& record) const;
};

}  // namespace dravik
