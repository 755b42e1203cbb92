#pragma once

// The routines every screen shares: taxpayer numbers, text cleaning, dates,
// message boxes, typed-key filters, file versions, digests, the statement
// dump with its join pruning, and the service and account-code classes.

#include "core/DataSetRoutines.h"
#include "core/Dialogs.h"
#include "core/JoinPruning.h"
#include "core/TextRoutines.h"

#include <QDateTime>
#include <QVector>
#include <optional>

class TSQLQuery;

// Taxpayer numbers (CPF, CNPJ): only the digits count.
QString desFormataCGCCPF(const QString& text);
QString formataCGCCPF(const QString& text);
bool CgcCpfValido(const QString& text);
QString FormatarCNPJ(const QString& digits);
QString FormatarCPF(const QString& digits);
QString ApenasDigitos(const QString& text);

// The date at that time of day. A value outside 0..65535 is an ERangeError,
// a time of day that does not exist an EConvertError.
QDateTime DataHora(int hour, int minute, int second, const QDate& date);
// Saturday and Sunday move to the next Monday.
QDate ProximoDiaUtil(const QDate& date);

void MensagemAlerta(const QString& text);
void MensagemErro(const QString& text);
void MensagemInformacao(const QString& text);
// "Confirmação" with Yes and No; true when Yes is chosen.
bool Confirmar(const QString& text, int defaultButton = mbYes);

// Lets backspace and 0-9 through, and "," when allowed; any other typed
// character becomes '\0' so that nothing is typed.
void FiltrarTeclaNumerica(QChar& key, bool permitirVirgula);
// Whether a key (Windows virtual-key code) is down now. Outside a key event
// the window system tells only the modifiers: Shift, Ctrl and Alt (and
// their left and right codes); any other key reads as up.
bool TeclaPressionada(int virtualKey);

// The version of the program file, baked in at build time, as
// "major.minor.release.build" or without the build. Any other file has no
// version data: EOSError.
QString VersaoArquivo(const QString& fileName, bool comBuild);
int NumeroRelease(const QString& fileName);

// One field of a ";"-separated file: quoted, its quotes doubled, when it
// holds a ";", a quote or a line break; otherwise as it is.
QString CampoCsv(QString value);

// Writes the query's statement to <application folder>/SQL/<name>.sql,
// prunes its unused joins (the query keeps its parameters and their
// values), and writes the result to <name>_Otimizado.sql followed by the
// parameters' values. The name defaults to the query's object name. File
// errors are ignored; without the SQL folder the query is left unchanged.
void GravarSQL(TSQLQuery& query, const QString& nome = {});

// Small services of the screens.
class TServicos {
public:
    bool Vazio(const QString& text) const;
    // Gives every field of the client dataset whose tag is not -1 the look of
    // its same-named field in the source: label, alignment, width, edit mask,
    // visibility, the text handler when the source has one, and the display
    // and edit formats of numbers or the display format of dates and times.
    void CopiarPropriedadesCampos(const TClientDataSet& origem, TClientDataSet& destino) const;
    QString ApenasNumeros(const QString& text) const;
    QString FormatarCGCCPF(const QString& text) const;
};

// Account codes of the chart of accounts, by the format in PARAM
// COD_CONTABIL/FORMATO (or [CODIGO DE CLASSIFICACAO] FORMATO of
// Parametros.ini): two-digit level widths, "010203" for 1.23.456.
class TContaContabil {
public:
    // The code with its levels separated by "."; empty when its length is
    // not a level boundary. Without a usable format the error box says why
    // and the code comes back unchanged.
    QString FormatarConta(const QString& codigo);
    // The edit mask of the levels read: "9.99.999;0;".
    QString Mascara() const;

private:
    std::optional<QString> m_formato;
    QVector<int> m_niveis;
    TServicos m_servicos;
};
