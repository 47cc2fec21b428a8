#pragma once
// The DGII 606 (purchases) and 607 (sales) text files of a saved register.
//
//   // the print form of the purchase register, the sales register's list and save
//   QString path = WriteDgii606File(this, db, registerKey, folder);
//   QString path = WriteDgii607File(this, db, registerKey, folder);
//
// Each writer reads the company's RNC, the register and its lines, builds the
// file's bytes (Dgii606Bytes, Dgii607Bytes: ASCII, fixed width, every record
// ended by CR LF) and writes them with WriteDgiiFile. Anything that would not
// give a file the tax authority reads as meant is refused with a DgiiFileError
// naming the register and the line, before anything is written: a value that
// does not fit its field, a negative amount, a text that is not ASCII, a
// period not of fixed digits, an RNC that is not letters and digits, a line's
// RNC or cedula that holds anything but digits once its dashes are left out,
// a day its month does not have.
//
// Amounts are written with their exact cents (rounded to two places, halves
// away from zero), without separators, right-aligned and filled with "0":
// 180.00 -> "000000180.00" in a detail field of 12.

#include "data/Connection.h"
#include "data/Money.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <stdexcept>
#include <vector>

class QWidget;

namespace tallora::accounting {

// A refused file: the text says which register, line and field, and why.
class DgiiFileError : public std::runtime_error {
public:
    explicit DgiiFileError(const QString& message);
    QString message() const { return message_; }

private:
    QString message_;
};

// One RBS_DTA line, as the 606 file reads it.
struct Dgii606Line {
    QString DCL_RBS;               // RNC or cedula
    int TDC_RBS = 0;               // 1 RNC, 2 cedula
    int COD_CGC = 0;               // 606 expense class
    QString NCF1_RBS;              // fiscal number
    QString NCF2_RBS;              // fiscal number of the modified document
    int FCF_RBS = 0;               // day of the receipt in the period; 0 none
    int FPG_RBS = 0;               // day of the payment in the period; 0 none
    tallora::data::Money IMP1_RBS; // ITBIS billed
    tallora::data::Money IMP2_RBS; // ITBIS retained
    tallora::data::Money MFC_RBS;  // amount billed
};

// A DAT_RBS register with its lines in the file's order.
struct Dgii606Register {
    int ID_RBS = 0;
    QString PRD_RBS; // year and two-digit month, "201203"
    tallora::data::Money TMFC_RBS;
    std::vector<Dgii606Line> lines;
};

// One RBS2_DTA line, as the 607 file reads it.
struct Dgii607Line {
    QString DCL_RBS;
    int TDC_RBS = 0;
    QString NCF1_RBS;
    QString NCF2_RBS;
    QDate FCF_RBS;                // date of the invoice
    tallora::data::Money IMP_RBS; // ITBIS billed
    tallora::data::Money MFC_RBS; // amount billed
};

// A DAT_RBS2 register with its lines in the file's order.
struct Dgii607Register {
    int ID_RBS = 0;
    QString PAN_RBS; // the year, "2012"
    tallora::data::Money TMFC_RBS;
    std::vector<Dgii607Line> lines;
};

// The company's RNC as the files use it: DAT_CMP.RNC_CMP of the first row
// without blanks and "-". Refused unless it is 1 to 11 letters and digits.
QString DgiiCompanyRnc(tallora::data::Connection& connection);

// A register and its lines as the files write them: 606 lines ordered by
// class, RNC, NCF, modified NCF, receipt and payment day; 607 lines by date,
// then NCF. Throws DgiiFileError when no register has that key.
Dgii606Register ReadDgii606Register(tallora::data::Connection& connection, int registerKey);
Dgii607Register ReadDgii607Register(tallora::data::Connection& connection, int registerKey);

// "DGII_F_606_101123456_201203.TXT", "DGII_F_607_101123456_2012.TXT" for a
// cleaned RNC and a period of six (606) or four (607) digits; refused otherwise.
QString Dgii606FileName(const QString& companyRnc, const QString& period);
QString Dgii607FileName(const QString& companyRnc, const QString& year);

// The whole file: header, one detail per line, each record ended by CR LF.
QByteArray Dgii606Bytes(const QString& companyRnc, const Dgii606Register& reg);
QByteArray Dgii607Bytes(const QString& companyRnc, const Dgii607Register& reg);

// Writes `bytes` as `fileName` inside the existing folder `folder`, replacing
// a regular file of that name all at once, mode 0644 (WriteFileWhole,
// services/files). Refused when the folder does not exist or is a symbolic
// link, the name is not a plain file name, or a file of that name is a
// symbolic link or not a regular file. Returns the path written.
QString WriteDgiiFile(const QString& folder, const QString& fileName, const QByteArray& bytes);

// The 606 file of DAT_RBS register `registerKey` into `folder`; the path written.
QString WriteDgii606File(QWidget* owner, tallora::data::Connection& connection, int registerKey,
                         const QString& folder);
// The 607 file of DAT_RBS2 register `registerKey` into `folder`; the path written.
QString WriteDgii607File(QWidget* owner, tallora::data::Connection& connection, int registerKey,
                         const QString& folder);

} // namespace tallora::accounting
