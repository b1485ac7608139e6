# Lo stesso lavoro di codicicorsi in awk, per confronto: stesse domande, stessi
# codici, stesso elenco, su un catalogo di parole separate da spazi.
BEGIN { printf "Descrizione del corso (*=fine): " }
{
    for (i = 1; i <= NF; i++) {
        if (stato == 0) {
            if ($i == "*") exit
            d = $i; stato = 1; printf "Anno del corso (1-3): "
        } else if (stato == 1) {
            a = substr($i, 1, 1); stato = 2; printf "Cognome del docente: "
        } else {
            codice[++n] = substr(d, 1, 3) a substr($i, 1, 3); stato = 0
            printf "Altra descrizione (*=fine): "
        }
    }
}
END {
    print "--- Elenco codici dei corsi ---"
    for (i = 1; i <= n; i++) print codice[i]
}
