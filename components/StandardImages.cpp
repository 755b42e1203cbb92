/*
 * Holds the standard button images in one fixed order of action words and serves them two ways.
 * Fill appends the first images, with their words, to an image list, and Image looks one up by
 * word. Both index a single vector decoded from the resources on first use. Because that vector is
 * built by walking Actions, an image's position always matches its word's position.
 */
#include "components/StandardImages.h"

#include "components/uKxImageList.h"

#include <QVector>

// The images are Qt resources of this static library; they must be
// registered before the first one is read.
static void registerImageResources() {
    Q_INIT_RESOURCE(icons);
}

namespace StandardImages {

const QStringList& Actions() {
    static const QStringList actions = [] {
        QStringList words =
            QStringLiteral("GRAVAR DESISTIR NOVO ALTERAR EXCLUIR PESQUISAR IMPRIMIR FECHAR OK CANCELAR "
                           "ADD_GRID EXCLUIR_GRID ADD REMOVER MAPA SENHA IMAGEM ALTERAR_GRID INTERNET "
                           "EXPORTAR GRAVAR_AUX ABRIR_JANELA DUPLICAR MARCAR_TODOS DESMARCAR_TODOS LIMPAR "
                           "CONFIG ATUALIZAR EXECUTAR ANTERIOR PROXIMA ACIMA ABAIXO SUBSTITUIR SEGURANCA "
                           "ABRIR LOG ADICIONAR_TODOS IMPORTAR EXCEL REMOVER_TODOS MOVER_DIREITA "
                           "MOVER_ESQUERDA MOVER_ACIMA MOVER_ABAIXO VOLTAR CLASSIFICAR CALCULADORA EMAIL "
                           "INTERNET_CONECTAR INTERNET_ENVIAR BLOQUEAR DESBLOQUEAR FILTRO AGRUPAR")
                .split(QLatin1Char(' '));
        // Placed here, it keeps the 55 named words before it at their indices and brings the list
        // to 64 words in all.
        words << QString(); // the image without an action word
        words << QStringLiteral("OK2 FECHAR2 INFO ANEXO ZOOM WHATSAPP SENT_MSG PDF").split(QLatin1Char(' '));
        return words;
    }();
    return actions;
}

// Decoded once; the lists share the pictures.
static const QVector<QImage>& images() {
    static const QVector<QImage> decoded = [] {
        registerImageResources();
        QVector<QImage> all;
        for (const QString& action : Actions()) {
            // The unnamed image is read from SEM_ACAO.png.
            const QString file = action.isEmpty() ? QStringLiteral("SEM_ACAO") : action;
            all << QImage(QStringLiteral(":/icons/%1.png").arg(file));
        }
        return all;
    }();
    return decoded;
}

void Fill(TKxImageList& list, int count) {
    const QStringList& actions = Actions();
    // A count above the number of words stops at the end of the list.
    for (int i = 0; i < count && i < actions.size(); ++i) {
        TKxImageItem& item = list.Add();
        item.SetAction(actions[i]);
        item.SetImage(images()[i]);
    }
}

QImage Image(const QString& action) {
    // The empty word is excluded so it never finds the unnamed image; the lookup is
    // case-sensitive.
    const int index = action.isEmpty() ? -1 : Actions().indexOf(action);
    return index < 0 ? QImage() : images()[index];
}

} // namespace StandardImages
