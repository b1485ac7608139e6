# Letto da cpack dopo ogni pacchetto. Nelle intestazioni ar di un .deb lo scrittore
# di CPack copia i permessi dei suoi file temporanei, che seguono la umask di chi lo
# prepara: qui diventano 100644 per ogni membro, e il .deb è lo stesso con ogni umask.
# Nessuno strumento serve: CPack 3.25 non ha una variabile per quei permessi, e
# dpkg-deb, che li scrive giusti, c'è solo dove c'è dpkg.
foreach(pacchetto IN LISTS CPACK_PACKAGE_FILES)
  if(NOT pacchetto MATCHES "\\.deb$")
    continue()
  endif()
  file(SIZE "${pacchetto}" misura)
  set(posizione 8) # dopo "!<arch>\n"
  while(posizione LESS misura)
    # Intestazione di 60 byte: nome 16, data 12, utente 6, gruppo 6, permessi 8, misura 10, fine 2.
    file(READ "${pacchetto}" intestazione OFFSET ${posizione} LIMIT 60)
    string(SUBSTRING "${intestazione}" 48 10 byte)
    string(STRIP "${byte}" byte)
    math(EXPR campo "${posizione} + 40")
    execute_process(COMMAND printf "100644  "
      COMMAND dd "of=${pacchetto}" bs=1 seek=${campo} conv=notrunc ERROR_QUIET COMMAND_ERROR_IS_FATAL ANY)
    math(EXPR posizione "${posizione} + 60 + ${byte} + ${byte} % 2")
  endwhile()
endforeach()
