// Key scripts (the editor's --keys format) typed into a page through puppeteer's keyboard: each
// character types itself, `{{` types `{`, `{Name}` a named key and `{Name*N}` it N times.
const NAMED = {
  Enter: 'Enter', Esc: 'Escape', Tab: 'Tab', Backspace: 'Backspace', Up: 'ArrowUp',
  Down: 'ArrowDown', Left: 'ArrowLeft', Right: 'ArrowRight', Home: 'Home', End: 'End',
  PgUp: 'PageUp', PgDn: 'PageDown', Ins: 'Insert', Del: 'Delete',
};
for (let number = 1; number <= 12; ++number) {
  NAMED[`F${number}`] = `F${number}`;
}

// One key: puppeteer's name for it and the modifier held with it, if any.
function namedKey(name) {
  const combined = /^(Ctrl|Alt|Shift)\+(.+)$/.exec(name);
  if (combined) {
    const modifier = { Ctrl: 'Control', Alt: 'Alt', Shift: 'Shift' }[combined[1]];
    const key = combined[2];
    if (key === 'Break') {
      return { key: 'Pause', modifier };
    }
    return { key: /^[A-Z]$/.test(key) ? `Key${key}` : NAMED[key], modifier };
  }
  if (!(name in NAMED)) {
    throw new Error(`unknown key name ${name}`);
  }
  return { key: NAMED[name], modifier: null };
}

export function parseKeyScript(text) {
  const keys = [];
  for (let at = 0; at < text.length;) {
    const character = text[at];
    if (character === '\n' || character === '\r') {
      at += 1;
    } else if (text.startsWith('{{', at)) {
      keys.push({ key: '{', modifier: null });
      at += 2;
    } else if (character === '{') {
      const end = text.indexOf('}', at);
      const [name, count] = text.slice(at + 1, end).split('*');
      const key = namedKey(name);
      for (let index = 0; index < Number(count || 1); ++index) {
        keys.push(key);
      }
      at = end + 1;
    } else {
      keys.push({ key: character === ' ' ? 'Space' : character, modifier: null });
      at += 1;
    }
  }
  return keys;
}

export async function pressKeys(keyboard, keys) {
  for (const { key, modifier } of keys) {
    if (modifier) {
      await keyboard.down(modifier);
    }
    await keyboard.press(key);
    if (modifier) {
      await keyboard.up(modifier);
    }
  }
}
