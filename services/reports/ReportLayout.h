#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QString>
#include <QStringList>
#include <stdexcept>

// A report's failure the user reads: an unreadable layout, a script that
// does not compile, an export that could not be written.
class EReportError : public std::runtime_error {
public:
    explicit EReportError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& Message() const { return m_message; }

private:
    QString m_message;
};

// How a layout lets the user re-sort its data: not at all ("SO"), the main
// data set by ORDEM_RP ("OP"), or every listed data set by its
// REPORTS_ORDENACAO row ("TD").
enum class TTipoOrdenacao { SO, OP, TD };

QString NomeTipoOrdenacao(TTipoOrdenacao tipo);

// A stored layout: KReport's <report:content> plus what KReport has no
// place for, kept in elements of our own inside it:
//
//   <sorvane:ordenacao tipo="TD">             sort kind; TD lists its data sets
//     <sorvane:conjunto nome="frxDBDataset1"/>
//   </sorvane:ordenacao>
//   <sorvane:script>function f() {...}</sorvane:script>   the layout's script
//   <sorvane:herda-base/>                     page sections from the base template
//
// KReport ignores them; the designer drops them on save, so SalvarXml puts
// them back around the designer's content.
class TLeiauteRelatorio {
public:
    // Reads a stored layout. EReportError, naming the layout, when it is
    // empty or not in our format (another engine's template, damaged XML).
    static TLeiauteRelatorio Ler(const QByteArray& dados, const QString& nome);

    QDomElement Conteudo() const { return m_conteudo; }
    QString Titulo() const;
    TTipoOrdenacao TipoOrdenacao() const { return m_tipo; }
    // The data sets a "TD" layout sorts, "frxDBDataset1" being the main one.
    const QStringList& Conjuntos() const { return m_conjuntos; }
    const QString& Script() const { return m_script; }
    bool HerdaBase() const { return m_herdaBase; }
    // The "=expression" sources of the layout's items, in document order.
    QStringList Expressoes() const;
    // Takes the page sections and the page style this layout lacks from the
    // base template.
    void AplicarBase(const TLeiauteRelatorio& base);

    // This layout's text with the designer's <report:content> in place of
    // its own (our elements kept).
    QByteArray SalvarXml(const QDomElement& conteudoDoDesigner) const;
    QByteArray Xml() const { return SalvarXml(m_conteudo); }

private:
    QDomDocument m_dom;
    QDomElement m_conteudo;
    TTipoOrdenacao m_tipo = TTipoOrdenacao::SO;
    QStringList m_conjuntos;
    QString m_script;
    bool m_herdaBase = false;
};
