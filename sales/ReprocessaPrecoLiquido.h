#pragma once

class TSQLConnection;
class TSQLQuery;

// What a run of ReprocessarPrecoLiquido did.
struct TReprocessamento {
    int pedidos = 0; // orders loaded
    int itens = 0;   // items whose PRLIQ_IT was written
};

// Follows a run: the window's progress overlay, or nothing.
class TAcompanhamentoReprocesso {
public:
    virtual ~TAcompanhamentoReprocesso() = default;
    // Called once with the open statement of the items to do, before the first.
    virtual void Iniciar(TSQLQuery& itens) = 0;
    // One item done.
    virtual void Passo() = 0;
};

// Recomputes every open order item in the net mode and stores its net value
// in ITENSPV.PRLIQ_IT (four decimals). Every update commits as it runs: an
// error ends the run, leaving the items done before it updated. An item
// that went away between the list and its order's load is left alone.
TReprocessamento ReprocessarPrecoLiquido(TSQLConnection& connection,
                                         TAcompanhamentoReprocesso* acompanhamento = nullptr);
