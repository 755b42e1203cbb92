#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>
#include <optional>

class TSQLConnection;

// A layout as the selection dialog lists it.
struct TRelatorioListado {
    int codigo = 0;
    QString descricao;
    int padrao = 0; // 1 standard, 0 saved by users
};

struct TRelatorioGravado {
    int codigo = 0;
    QString descricao;
    QByteArray arquivo;
    QString ordem;
    int padrao = 0;
};

// A REPORTS_ORDENACAO row.
struct TOrdenacaoConjunto {
    int id = 0;
    QString conjunto;
    QString ordem;
};

// The REPORTS and REPORTS_ORDENACAO tables. Every value reaches the
// database as a bound parameter.
class TReportStore {
public:
    explicit TReportStore(TSQLConnection& connection) : m_connection(connection) {}

    // The screen's layouts, by description.
    QVector<TRelatorioListado> Listar(const QString& formulario) const;
    std::optional<TRelatorioGravado> Carregar(int codigo) const;
    // A base template by NOMEARQUIVO_RP.
    std::optional<TRelatorioGravado> CarregarPorNome(const QString& nomeArquivo) const;

    QVector<TOrdenacaoConjunto> Ordenacoes(int codigo) const;
    void InserirOrdenacao(int codigo, const QString& conjunto, const QString& ordem) const;
    void AtualizarOrdenacao(int id, const QString& ordem) const;

    // Overwrites a layout and its order.
    void Sobrescrever(int codigo, const QByteArray& arquivo, const QString& ordem,
                      const QString& usuario) const;
    // A new user layout (PADRAO_RP 0, SISTEMA_RP 5) with the sort rows of
    // `copiarDe` copied, those of `ordens` (by data set) carrying the order
    // given there, in one transaction; answers its code.
    int SalvarNovo(const QString& formulario, const QString& descricao, const QByteArray& arquivo,
                   const QString& ordem, const QString& usuario, int copiarDe,
                   const QVector<TOrdenacaoConjunto>& ordens) const;

private:
    TSQLConnection& m_connection;
};
