#pragma once

#include "services/registry/ConsultaReceita.h"

#include <QObject>
#include <QString>
#include <QVector>
#include <array>

class TClientDataSet;
class TDataSetProvider;
class TGlobalChangeLog;
class TSQLQuery;

// The registration data of a customer (CLIENTE) or supplier (FORNECEDOR)
// that the registry update compares and saves. Widget-free: the form and
// sorvane-tool both run on it.

// The compared fields, in the order they are compared.
enum class TCampoCadastro { Nome, IE, Rua, Numero, Bairro, Compl, Cep, Cidade, Uf, Fone, Email };
constexpr int kCamposCadastro = 11;
using TValoresCadastro = std::array<QString, kCamposCadastro>;

struct TInfoCampo {
    TCampoCadastro campo;
    QString nome;    // the current registration's column alias, "NOME"
    QString legenda; // the row's caption, "Nome"
};
const QVector<TInfoCampo>& CamposCadastro();

// The tax regimes of the regime box: item, code stored, description.
struct TRegime {
    QString item;
    QString codigo;
    QString descricao;
};
const QVector<TRegime>& Regimes();
// The description of a stored code; empty for any other code.
QString DescricaoRegime(const QString& codigo);
// Only these companies compare and save the regime.
bool RegimeEditavel(const QString& codEmpresa);

// What the consultation fills into the edits: the CEP with its hyphen at
// exactly 8 characters, the IE as its digits alone.
TValoresCadastro ValoresDaConsulta(const TDadosReceita& dados);

// The balance's answer as a number; 0 when it is no whole number.
int SaldoDaResposta(const QString& resposta);

class TdmCadastroSintegra : public QObject {
    Q_OBJECT
public:
    explicit TdmCadastroSintegra(QObject* owner = nullptr);

    static const QString kCliente;    // "Cliente"
    static const QString kFornecedor; // "Fornecedor"

    // "Cliente" or "Fornecedor"; ESistemaError for anything else.
    void DefinirTipo(const QString& tipo);
    const QString& Tipo() const { return m_tipo; }
    // The registration's CNPJ (CGC_CL or CNPJ_FO); false when there is no
    // registration of that code. The code must be a whole number.
    bool LerCnpj(const QString& codigo, QString* cnpj);
    // Opens the current registration of the code.
    void CarregarCadastro(const QString& codigo);
    const QString& Codigo() const { return m_codigo; }
    bool Encontrado() const;
    QString Atual(TCampoCadastro campo) const;
    QString RegimeAtual() const; // the stored code
    // Exact and case-sensitive, as the form marks it.
    bool Difere(TCampoCadastro campo, const QString& valor) const;
    // The first check the values fail, as the save's warning says it (the
    // length of each column last); empty when they pass.
    QString Conferir(const TValoresCadastro& valores) const;
    // Writes the values (the IE only when given; the regime code only when
    // not empty) with their change-log rows, in one transaction, and
    // reopens the current registration. Nothing happens without a
    // registration. Raises what the database raises, having written nothing.
    void Gravar(const TValoresCadastro& valores, const QString& regimeCodigo);

    TSQLQuery* sqlProcura;
    TSQLQuery* sqlCnpjCliente;
    TSQLQuery* sqlCnpjFornecedor;
    TSQLQuery* sqlGravarCliente;
    TDataSetProvider* dspGravarCliente;
    TClientDataSet* cdsGravarCliente;
    TSQLQuery* sqlGravarFornecedor;
    TDataSetProvider* dspGravarFornecedor;
    TClientDataSet* cdsGravarFornecedor;

private:
    bool cliente() const { return m_tipo == kCliente; }
    int codigoNumerico(const QString& codigo) const;

    QString m_tipo;
    QString m_codigo;
    TGlobalChangeLog* m_log;
};
