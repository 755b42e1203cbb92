/*
 * Reads a stored layout into a DOM document and finds its report content. From there it pulls the
 * sort kind, the data set list, the script and the base flag out of the layout's own elements.
 * Expressoes reads that DOM, and AplicarBase changes it in place. SalvarXml writes a fresh
 * document from the designer's content and copies the layout's own elements back in where that
 * content lacks them. Tag names keep their prefixes because the document is parsed with namespace
 * processing off, so they are matched as plain names.
 */
#include "services/reports/ReportLayout.h"

#include <QTextStream>

namespace {

const QString kContent = QStringLiteral("report:content");
const QString kOrdenacao = QStringLiteral("sorvane:ordenacao");
const QString kConjunto = QStringLiteral("sorvane:conjunto");
const QString kScript = QStringLiteral("sorvane:script");
const QString kHerdaBase = QStringLiteral("sorvane:herda-base");
const QString kNamespace = QStringLiteral("urn:sorvane:relatorio");

QString ilegivel(const QString& nome) {
    return QStringLiteral("O leiaute do relatório %1 não está no formato deste programa e não pode ser "
                          "aberto.")
        .arg(nome);
}

// Walks the subtree depth first, so expressions come out in document order. A source
// "=Oru.Extenso(x)" gives "Oru.Extenso(x)", and sources without a leading '=' are skipped.
void collectExpressions(const QDomElement& element, QStringList& out) {
    for (QDomElement child = element.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        const QString source = child.attribute(QStringLiteral("report:item-data-source"));
        if (source.startsWith(QLatin1Char('=')))
            out << source.mid(1);
        collectExpressions(child, out);
    }
}

} // namespace

QString NomeTipoOrdenacao(TTipoOrdenacao tipo) {
    switch (tipo) {
    case TTipoOrdenacao::OP:
        return QStringLiteral("OP");
    case TTipoOrdenacao::TD:
        return QStringLiteral("TD");
    case TTipoOrdenacao::SO:
        // SO, and any value outside the three named ones, give "SO".
        break;
    }
    return QStringLiteral("SO");
}

TLeiauteRelatorio TLeiauteRelatorio::Ler(const QByteArray& dados, const QString& nome) {
    // Empty or whitespace-only data gets its own message, apart from the one for unreadable XML.
    if (dados.trimmed().isEmpty())
        throw EReportError(QStringLiteral("O relatório %1 não tem leiaute gravado.").arg(nome));
    TLeiauteRelatorio leiaute;
    // KReport reads the document only with namespace processing off.
    if (!leiaute.m_dom.setContent(dados, false))
        throw EReportError(ilegivel(nome));
    const QDomElement root = leiaute.m_dom.documentElement();
    // The root may be the content element itself or hold it as a direct child.
    leiaute.m_conteudo = root.tagName() == kContent ? root : root.firstChildElement(kContent);
    if (leiaute.m_conteudo.isNull() ||
        leiaute.m_conteudo.firstChildElement(QStringLiteral("report:body")).isNull())
        throw EReportError(ilegivel(nome));

    const QDomElement ordenacao = leiaute.m_conteudo.firstChildElement(kOrdenacao);
    if (!ordenacao.isNull()) {
        const QString tipo = ordenacao.attribute(QStringLiteral("tipo")).trimmed().toUpper();
        // A tipo of " td " becomes TD. Any other value, or no attribute at all, gives OP; a layout
        // without the element keeps SO.
        leiaute.m_tipo = tipo == QLatin1String("TD") ? TTipoOrdenacao::TD : TTipoOrdenacao::OP;
        for (QDomElement c = ordenacao.firstChildElement(kConjunto); !c.isNull();
             c = c.nextSiblingElement(kConjunto)) {
            const QString conjunto = c.attribute(QStringLiteral("nome")).trimmed();
            // Names are trimmed, and empty or repeated names are dropped, keeping the first order.
            if (!conjunto.isEmpty() && !leiaute.m_conjuntos.contains(conjunto))
                leiaute.m_conjuntos << conjunto;
        }
    }
    // A missing element gives an empty script.
    leiaute.m_script = leiaute.m_conteudo.firstChildElement(kScript).text();
    // Only the element's presence counts; its content is ignored.
    leiaute.m_herdaBase = !leiaute.m_conteudo.firstChildElement(kHerdaBase).isNull();
    return leiaute;
}

QString TLeiauteRelatorio::Titulo() const {
    // Empty when the layout has no title.
    return m_conteudo.firstChildElement(QStringLiteral("report:title")).text();
}

QStringList TLeiauteRelatorio::Expressoes() const {
    QStringList out;
    collectExpressions(m_conteudo.firstChildElement(QStringLiteral("report:body")), out);
    return out;
}

void TLeiauteRelatorio::AplicarBase(const TLeiauteRelatorio& base) {
    QDomElement body = m_conteudo.firstChildElement(QStringLiteral("report:body"));
    const auto sectionTypes = [](const QDomElement& b) {
        QStringList types;
        for (QDomElement s = b.firstChildElement(QStringLiteral("report:section")); !s.isNull();
             s = s.nextSiblingElement(QStringLiteral("report:section")))
            types << s.attribute(QStringLiteral("report:section-type"));
        return types;
    };
    // The layout's own types are read before anything is inserted, so base sections are compared
    // only with the layout's own sections.
    const QStringList own = sectionTypes(body);
    const QDomElement baseBody = base.m_conteudo.firstChildElement(QStringLiteral("report:body"));
    for (QDomElement s = baseBody.firstChildElement(QStringLiteral("report:section")); !s.isNull();
         s = s.nextSiblingElement(QStringLiteral("report:section"))) {
        // Each section goes before the current first child, so base sections A then B end up as B,
        // A at the front of the body. importNode copies each one into this layout's document,
        // since a node from the base's document cannot be inserted directly.
        if (!own.contains(s.attribute(QStringLiteral("report:section-type"))))
            body.insertBefore(m_dom.importNode(s, true), body.firstChild());
    }
    const QString pageStyle = QStringLiteral("report:page-style");
    // The page style is taken only when this layout has none, and it is placed before the body.
    if (m_conteudo.firstChildElement(pageStyle).isNull() &&
        !base.m_conteudo.firstChildElement(pageStyle).isNull())
        m_conteudo.insertBefore(m_dom.importNode(base.m_conteudo.firstChildElement(pageStyle), true), body);
}

QByteArray TLeiauteRelatorio::SalvarXml(const QDomElement& conteudoDoDesigner) const {
    QDomDocument out;
    // A deep copy into a fresh document, so the designer's element is left untouched.
    QDomElement content = out.importNode(conteudoDoDesigner, true).toElement();
    out.appendChild(content);
    // Declares the prefix of the layout's own elements on the saved root.
    content.setAttribute(QStringLiteral("xmlns:sorvane"), kNamespace);
    // The elements are compared as nodes. Xml passes m_conteudo itself, whose own elements are
    // already in the copy.
    if (conteudoDoDesigner != m_conteudo) {
        for (const QString& tag : {kOrdenacao, kScript, kHerdaBase}) {
            const QDomElement own = m_conteudo.firstChildElement(tag);
            // An element the designer's content already holds is kept as it is; missing ones are
            // appended at its end.
            if (!own.isNull() && content.firstChildElement(tag).isNull())
                content.appendChild(out.importNode(own, true));
        }
    }
    QByteArray bytes;
    QTextStream stream(&bytes);
    // UTF-8 is set on the stream to match the declaration written by hand next. save writes the
    // content element with an indent of 1.
    stream.setCodec("UTF-8");
    stream << QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    content.save(stream, 1);
    stream.flush();
    return bytes;
}
