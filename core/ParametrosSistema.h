#pragma once

#include "core/Parametro.h"

#include <QHash>
#include <QVector>
#include <memory>
#include <vector>

// The catalogue of every company-wide parameter the ERP's screens offer:
// group and key in PARAM, kind, description and the screens that show it.
// It holds no values. The built-in listing (core/ParametrosSistema.tsv) is
// read into it once per process by GetParametrosSistema.
class TParametrosSistema {
public:
    enum class TTipo { Chave, Lista, Texto }; // switch "S"/"N", list of options, free text

    TParametrosSistema() = default;
    TParametrosSistema(const TParametrosSistema&) = delete;
    TParametrosSistema& operator=(const TParametrosSistema&) = delete;

    // screens: component names separated by "," or line breaks, stored in
    // upper case; options: "|"-separated (line breaks too), trimmed, empty
    // items dropped.
    const TParametro& DeclareText(const QString& group, const QString& key, const QString& description,
                                  const QString& screens);
    const TParametro& DeclareList(const QString& group, const QString& key, const QString& options,
                                  const QString& description, const QString& screens);
    const TParametro& DeclareSwitch(const QString& group, const QString& key, const QString& description,
                                    const QString& screens);

    // Reads a listing in the format of core/ParametrosSistema.tsv; a line it
    // cannot read raises Exception naming the line.
    void DeclareListing(const QByteArray& listing);

    int Count() const { return int(m_declaracoes.size()); }
    const TParametro& At(int index) const { return *m_declaracoes[size_t(index)]; }
    int GroupCount() const { return m_grupos.size(); }
    // Declarations that repeat a group and key declared before them.
    int RepeatedCount() const { return m_repetidas; }

    // The declarations that name the screen (upper-cased, compared exactly
    // with each trimmed item of their screens text; one that names it twice
    // comes twice), in descending key order, equal keys in reverse
    // registration order. Screens show the list reversed.
    QVector<const TParametro*> ParametersOfForm(const QString& screen) const;

    static TTipo Tipo(const TParametro& parametro);
    // A password: its value is never shown or written out in clear.
    static bool Secreto(const QString& chave);
    // The key order of ParametersOfForm: case ignored, symbols ("_") before
    // digits before letters, whatever the machine's locale. <0, 0, >0.
    static int CompareKeys(const QString& a, const QString& b);

private:
    const TParametro& declare(const QString& group, const QString& key, const QString& options,
                              const QString& description, const QString& screens);

    std::vector<std::unique_ptr<TParametro>> m_declaracoes;
    QHash<QString, QVector<int>> m_porTela; // screen -> declarations naming it, in registration order
    QHash<QString, int> m_grupos;           // group -> declarations
    QHash<QPair<QString, QString>, int> m_chaves;
    int m_repetidas = 0;
};

// The built-in catalogue, read at the first call and kept until the process
// ends.
const TParametrosSistema& GetParametrosSistema();
