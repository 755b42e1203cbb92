#pragma once

#include <QDate>
#include <QObject>
#include <QString>
#include <QVariant>

class TLeiauteRelatorio;

// "Oru" in report scripts: the functions every layout may call, as
// =Oru.Extenso(Rec.value('TOTAL')).
class TReportFunctions : public QObject {
    Q_OBJECT
public:
    explicit TReportFunctions(QObject* parent) : QObject(parent) {}

    Q_INVOKABLE QString ExtensoMoeda(double xValor) const;
    Q_INVOKABLE QString Extenso(double xValor) const;
    Q_INVOKABLE QString RemoveCaracterString(const QString& xValor, const QString& xCaracter) const;
    Q_INVOKABLE QString SubstituiCaracterString(const QString& xValor, const QString& xCaracter,
                                                const QString& xSubstituto) const;
    // Takes a date or its ISO text ("2026-12-12"); answers the ISO text.
    Q_INVOKABLE QString ProximoDiaUtil(const QVariant& xData) const;
    Q_INVOKABLE QString FormatarCpfCnpj(const QString& xCpfCnpj) const;
};

// The values every run hands the layout.
struct TVariaveisRelatorio {
    QString tituloRelatorio;
    QString nomeEmpresa;
    QString codEmpresa;
    int codigoRelatorio = 0;
};

// "Var" in report scripts: =Var.TITULO_RELATORIO and the other three.
class TReportVariables : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString TITULO_RELATORIO READ titulo CONSTANT)
    Q_PROPERTY(QString NOME_EMPRESA READ nomeEmpresa CONSTANT)
    Q_PROPERTY(QString COD_EMPRESA READ codEmpresa CONSTANT)
    Q_PROPERTY(int CODIGO_RELATORIO READ codigo CONSTANT)
public:
    TReportVariables(const TVariaveisRelatorio& v, QObject* parent) : QObject(parent), m_v(v) {}
    QString titulo() const { return m_v.tituloRelatorio; }
    QString nomeEmpresa() const { return m_v.nomeEmpresa; }
    QString codEmpresa() const { return m_v.codEmpresa; }
    int codigo() const { return m_v.codigoRelatorio; }

private:
    TVariaveisRelatorio m_v;
};

// The name reports' scripts know the report object by.
extern const QString kNomeObjetoRelatorio;

// Compiles the layout's script and each "=expression" of its items in an
// engine of its own, and runs the script's top level there against
// stand-ins of the report objects, so that a mistake is reported by
// EReportError before KReport runs it (KReport answers a script error
// with a modal box). Names the layout in the message.
void VerificarScript(const TLeiauteRelatorio& leiaute, const QString& nome);
