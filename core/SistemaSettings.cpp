/*
 * Reads a fixed table of Parametros.ini keys into one hash, keyed by the upper-cased
 * "SECTION/KEY", with each value converted by its kind; it also keeps the whole lines of three
 * sections. Read walks kSettings in order, so the first strict integer that fails ([OBS] Linhas
 * before CaracteresLinha) stops the read with EConvertError and leaves the hash only partly
 * filled. The two [Intervalo Dias Dup] interval keys stay text until ConvertIntervals, which must
 * run after Read. The getters look up the same upper-cased id, so letter case does not matter; a
 * pair not in the table gives an empty QVariant: empty text, 0 or false.
 */
#include "core/SistemaSettings.h"

#include "core/IniFile.h"
#include "db/Exception.h"

namespace {

enum class Kind {
    Text,
    Integer,
    Number,
    StrictInteger,
    IntervalInteger, // strict integer unless "INTERRO", which leaves 0
    Flag,
    Byte, // integer kept in 8 bits
};

// The default is text for every kind and is converted as the kind needs; for Integer, "25" becomes
// 25 through toInt.
struct Setting {
    const char* section;
    const char* key;
    Kind kind;
    const char* defaultValue;
};

// In the order the file is read.
const Setting kSettings[] = {
    {"Banco", "Banco", Kind::Text, "ERRO"},
    {"Banco", "VersaoFirebird", Kind::Text, "2.5"},
    {"Banco", "CHAVE", Kind::Text, "1"},
    {"ORUSERVER", "HOST", Kind::Text, ""},
    {"Paths", "DB", Kind::Text, "PATHERROR"},
    {"Paths", "DB_FABRICA", Kind::Text, "PATHERROR"},
    {"Paths", "DBCEP", Kind::Text, "PATHERROR"},
    {"Paths", "DB_CATALOGO", Kind::Text, "PATHERROR"},
    {"Paths", "DB_XML", Kind::Text, "PATHERROR"},
    {"Paths", "DBCons", Kind::Text, "PATHCONSERROR"},
    {"CodigoDaEmpresa", "CodEmpresa", Kind::Text, ""},
    {"CabecPad", "TituloRel", Kind::Text, ""},
    {"OBS", "Linhas", Kind::StrictInteger, "0"},
    {"OBS", "CaracteresLinha", Kind::StrictInteger, "0"},
    {"MovtoLancto", "ForCli", Kind::Text, "ERRO"},
    {"Lancamento", "Add", Kind::Text, "ADDERRO"},
    {"Lancamento", "AddRec", Kind::Text, "ADDERRO"},
    {"Intervalo Dias Dup", "Dias", Kind::IntervalInteger, "INTERRO"},
    {"Intervalo Dias Dup", "DiasDeAte", Kind::IntervalInteger, "INTERRO"},
    {"Intervalo Dias Dup", "DtBaseProrr", Kind::Integer, "0"},
    {"QuitacaoDup", "Juros", Kind::Text, "S"},
    {"QuitacaoDup", "Desconto", Kind::Text, "S"},
    {"QuitacaoDup", "Despesa", Kind::Text, "S"},
    {"TamanhoGrade", "Tamanho", Kind::Integer, "25"},
    {"Diferenca", "Maxima", Kind::Number, "0"},
    {"Grade", "ComGrade", Kind::Text, "S"},
    {"FilialPadrao", "FilialPad", Kind::Text, ""},
    {"FilialPadrao", "FilialPad2", Kind::Text, ""},
    {"FilialPadrao", "FilialPad3", Kind::Text, ""},
    {"FilialPadrao", "FilialPad4", Kind::Text, ""},
    {"AvisoDeb", "Situacao", Kind::Text, "00"},
    {"AvisoDeb", "DiasLimite", Kind::Integer, "0"},
    {"AvisoDeb", "QuitarDups", Kind::Flag, "S"},
    {"AvisoDeb", "Carteira", Kind::Text, "C"},
    {"AvisoDeb", "SitQ", Kind::Text, "10"},
    {"GradePedVend", "Grade", Kind::Text, "S"},
    {"GrupoSolado", "GrupoSd", Kind::Text, "08"},
    {"GrupoSalto", "Salto", Kind::Text, "09"},
    {"UsaGradePad", "Gradepad", Kind::Text, ""},
    {"DirRelato", "Pasta", Kind::Text, "C:\\Temp"},
    {"Estoque", "Negativo", Kind::Text, "N"},
    {"PADRONIZACAO", "CODAUTOINC", Kind::Flag, "S"},
    {"BancoNota", "Banco", Kind::Text, ""},
    {"BancoNota", "Sit", Kind::Text, ""},
    {"NotaEntrada", "Situacao", Kind::Text, ""},
    {"NotaEntrada", "TIPO_DOCTO", Kind::Text, ""},
    {"NotaEntrada", "Diferenca", Kind::Number, "0"},
    {"SerieNota", "Serie", Kind::Text, "1"},
    {"PEDVENDA", "NUM_AUTOMATICO", Kind::Flag, "S"},
    {"PEDVENDA", "CADPRODFORADELINHA", Kind::Text, "N"},
    {"GERAL", "EXIBE_FOTO", Kind::Flag, "S"},
    {"AtualizaProducao", "TipodeAtualizacao", Kind::Integer, "2"},
    {"AtualizaProducao", "ObrigatorioSetorAnterior", Kind::Text, "S"},
    {"QtdeMAXPadroniz", "NPadroniz", Kind::Integer, "6"},
    {"QtdeMPFprod", "Nlinhas", Kind::Integer, "30"},
    {"QtdeMPFprod", "Ncolunas", Kind::Integer, "2"},
    {"RelatorioKxL", "Duplicatas", Kind::Text, ""},
    {"RelatorioKxL", "FichaProd", Kind::Text, ""},
    {"RelatorioKxL", "FichaAux", Kind::Text, ""},
    {"RelatorioKxL", "FichaComp", Kind::Text, ""},
    {"RelatorioKxL", "RotuloCaixa", Kind::Text, ""},
    {"RelatorioKxL", "EtiqAvulsa", Kind::Text, ""},
    {"RelatorioKxL", "EtiqColetiva", Kind::Text, ""},
    {"RelatorioKxL", "EtiqIndiv", Kind::Text, ""},
    {"RelatorioKxL", "Rconserto", Kind::Text, ""},
    {"RelatorioKxL", "FichaTecnica", Kind::Text, ""},
    {"RelatorioKxL", "Etiquetas", Kind::Text, ""},
    {"RelatorioKxL", "NotaFiscal", Kind::Text, ""},
    {"RelatorioKxL", "Orcamento", Kind::Text, ""},
    {"RelatorioKxL", "RankVendas", Kind::Text, ""},
    {"RelatorioKxL", "RankVLinha", Kind::Text, ""},
    {"RelatorioKxL", "MalaDireta", Kind::Text, ""},
    {"RelatorioKxL", "PastaFotos", Kind::Text, ""},
    {"EmissNota", "NumLinhas", Kind::Integer, "3"},
    {"EmissNota", "TamLinha", Kind::Integer, "30"},
    {"EmissNota", "NumLinhasExt", Kind::Integer, "5"},
    {"EmissNota", "TamLinhaExt", Kind::Integer, "100"},
    {"EmissNota", "NumDups", Kind::Integer, "3"},
    {"EmissNota", "ImprimirDireto", Kind::Text, ""},
    {"DescrProdNF", "Descr", Kind::Text, ""},
    {"DirEmissNota", "Emitidas", Kind::Text, ""},
    {"DirEmissNota", "Salvas", Kind::Text, ""},
    {"DirEmissNota", "Orcamento", Kind::Text, ""},
    {"UsarSubFicha", "TemSubFicha", Kind::Text, "S"},
    {"PastaContabil", "PastaCont", Kind::Text, ""},
    {"PedAutoriz", "AutorizPed", Kind::Text, ""},
    {"TipoPvNF", "TipoPV", Kind::Text, ""},
    {"TipoPvNF", "PercAbat", Kind::Number, "0"},
    {"GradeFichaProd", "GradeProd", Kind::Text, ""},
    {"CadCores", "CodAuto", Kind::Text, "N"},
    {"FichaAuxiliar", "MudaPagina", Kind::Text, "S"},
    {"PROD_ESTOQUE", "FILIAL", Kind::Integer, "100"},
    {"MPCorOuCor", "RelBarras", Kind::Byte, "1"},
    {"MPCorOuCor", "EtiqIndiv", Kind::Byte, "1"},
    {"PathFigura", "pathF", Kind::Text, ""},
};

// Read keeps these sections whole, as their "name=value" lines, under the upper-cased section
// name.
const char* const kSections[] = {"TiposNSai", "BloqueioCliente", "SituacaoItemPedidoVenda"};

// The interval keys' default marks a missing key, which ConvertIntervals turns into 0 and not an
// error; a file that literally says INTERRO also gives 0.
const QString kInterro = QStringLiteral("INTERRO");

// Fails on any text toInt rejects, so a key that is present but empty raises EConvertError, and so
// does "1.5"; "12" gives 12.
int strictInteger(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' não é um valor inteiro válido").arg(text));
    return value;
}

} // namespace

// For example, ("Intervalo Dias Dup", "Dias") gives "INTERVALO DIAS DUP/DIAS".
QString TSistemaSettings::id(const QString& section, const QString& key) {
    return section.toUpper() + QLatin1Char('/') + key.toUpper();
}

void TSistemaSettings::Read(const TIniFile& ini) {
    // Clearing first means a second Read replaces every value instead of mixing old and new ones.
    m_values.clear();
    m_sections.clear();
    for (const Setting& s : kSettings) {
        const QString section = QLatin1String(s.section);
        const QString key = QLatin1String(s.key);
        const QString def = QString::fromLatin1(s.defaultValue);
        QVariant value;
        switch (s.kind) {
        case Kind::Text:
        case Kind::IntervalInteger:
            value = ini.ReadString(section, key, def);
            break;
        case Kind::Integer:
            value = ini.ReadInteger(section, key, def.toInt());
            break;
        case Kind::Number:
            // Number ignores its default text and always falls back to 0.
            value = ini.ReadFloat(section, key, 0);
            break;
        case Kind::StrictInteger:
            value = strictInteger(ini.ReadString(section, key, def));
            break;
        case Kind::Flag:
            // Only an exact "S" is true; "s", "Sim" or an empty value give false.
            value = ini.ReadString(section, key, def) == QLatin1String("S");
            break;
        case Kind::Byte:
            // The integer is cut to 8 bits, so 300 is kept as 44 and -1 as 255.
            value = int(quint8(ini.ReadInteger(section, key, def.toInt())));
            break;
        }
        m_values.insert(id(section, key), value);
    }
    for (const char* section : kSections)
        m_sections.insert(QString::fromLatin1(section).toUpper(),
                          ini.ReadSectionValues(QLatin1String(section)));
}

// Calling this twice does no harm: a stored int turns back into its digits and parses to the same
// value.
void TSistemaSettings::ConvertIntervals() {
    // DiasDeAte first, then Dias: the first bad one is the error reported.
    for (const char* key : {"DiasDeAte", "Dias"}) {
        const QString k = id(QStringLiteral("Intervalo Dias Dup"), QLatin1String(key));
        const QString text = m_values.value(k).toString();
        m_values.insert(k, text == kInterro ? 0 : strictInteger(text));
    }
}

// Each getter converts whatever is stored: Integer on the text "S" gives 0, and Text on an int
// gives its digits.
QString TSistemaSettings::Text(const QString& section, const QString& key) const {
    return m_values.value(id(section, key)).toString();
}

int TSistemaSettings::Integer(const QString& section, const QString& key) const {
    return m_values.value(id(section, key)).toInt();
}

double TSistemaSettings::Number(const QString& section, const QString& key) const {
    return m_values.value(id(section, key)).toDouble();
}

bool TSistemaSettings::Flag(const QString& section, const QString& key) const {
    return m_values.value(id(section, key)).toBool();
}

// A section outside kSections, or one missing from the file, gives an empty list.
QStringList TSistemaSettings::Section(const QString& section) const {
    return m_sections.value(section.toUpper());
}

// The value is stored as text whatever the key's kind; the typed getters then convert from that
// text.
void TSistemaSettings::SetText(const QString& section, const QString& key, const QString& value) {
    m_values.insert(id(section, key), value);
}
