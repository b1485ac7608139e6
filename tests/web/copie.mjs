// Copie della pagina, per le prove (tests/web/prova.mjs) e per la misura
// (bench/pagina.mjs): la pagina ha i suoi script in linea, e la sua politica dei
// contenuti li permette per la loro impronta. Uno script aggiunto o cambiato in una
// copia vuole le impronte rifatte, o il browser non lo eseguirebbe.
import { createHash } from 'node:crypto';

// Gli script in linea della pagina, nell'ordine in cui stanno.
export const Script = (html) => [...html.matchAll(/<script>([\s\S]*?)<\/script>/g)].map((m) => m[1]);

// La pagina con le impronte della sua politica rifatte da ciò che i suoi script sono.
export function RifaiImpronte(html) {
  const impronte = Script(html).map((testo) => `'sha256-${createHash('sha256').update(testo).digest('base64')}'`);
  return html.replace(/script-src [^;]*'wasm-unsafe-eval'/, `script-src ${impronte.join(' ')} 'wasm-unsafe-eval'`);
}

// La pagina con gli script dati prima dei suoi, e le impronte rifatte.
export function ConScriptDavanti(html, davanti) {
  const inizio = html.indexOf('<script>');
  const aggiunti = davanti.map((testo) => `<script>${testo}</script>\n`).join('');
  return RifaiImpronte(html.slice(0, inizio) + aggiunti + html.slice(inizio));
}
