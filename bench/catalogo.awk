# Un catalogo di n corsi, uno per riga, chiuso da "*"; sempre lo stesso per lo stesso n.
BEGIN {
    split("Analisi Fisica Chimica Geometria Informatica Statistica Economia Diritto " \
          "Ottica Meccanica Elettronica Algebra Biologia Geologia Filosofia Storia", d, " ")
    split("Rossi Bianchi Verdi Russo Ferrari Esposito Romano Colombo Ricci Marino " \
          "Greco Bruno Gallo Conti Costa Giordano Mancini Rizzo Lombardi Moretti", c, " ")
    srand(1)
    for (i = 0; i < n; i++)
        printf "%s %d %s\n", d[int(rand() * 16) + 1], int(rand() * 3) + 1, c[int(rand() * 20) + 1]
    print "*"
}
