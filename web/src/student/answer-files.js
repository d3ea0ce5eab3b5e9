// The answer's photos and files as the student picks them: at most ten of each; photos scaled to
// 2000 px on the longer side and sent as JPEG; a file that is not a picture is refused as a photo.

import { toB64 } from '../core/sync/b64.js';

export const MAX_PHOTOS = 10;
export const MAX_FILES = 10;
const SIDE = 2000;
const QUALITY = 0.85;

async function decode(file) {
  if (typeof createImageBitmap === 'function') {
    try {
      return await createImageBitmap(file);
    } catch {
      // some browsers decode only through an image element
    }
  }
  const url = URL.createObjectURL(file);
  try {
    const img = new Image();
    img.src = url;
    await img.decode();
    return img;
  } finally {
    URL.revokeObjectURL(url);
  }
}

// A JPEG Blob of the picture, or an Error saying it is not one.
export async function scaledPhoto(file) {
  if (!/^image\//.test(file.type || '')) throw new Error(`«${file.name}» — не фото. Приложите его как файл`);
  let pic;
  try {
    pic = await decode(file);
  } catch {
    throw new Error(`«${file.name}» не открывается как фото. Приложите его как файл`);
  }
  const w = pic.width;
  const h = pic.height;
  const k = Math.min(1, SIDE / Math.max(w, h));
  const canvas = document.createElement('canvas');
  canvas.width = Math.max(1, Math.round(w * k));
  canvas.height = Math.max(1, Math.round(h * k));
  const g = canvas.getContext('2d');
  g.fillStyle = '#fff';
  g.fillRect(0, 0, canvas.width, canvas.height);
  g.drawImage(pic, 0, 0, canvas.width, canvas.height);
  if (typeof pic.close === 'function') pic.close();
  const blob = await new Promise((res) => canvas.toBlob(res, 'image/jpeg', QUALITY));
  if (!blob) throw new Error(`«${file.name}» не открывается как фото. Приложите его как файл`);
  return blob;
}

export const base64Of = async (blob) => toB64(new Uint8Array(await blob.arrayBuffer()));

// The message parts of what was picked: photos [{data, mime}], files [{name, data}].
export async function answerParts(photos, files) {
  const p = [];
  for (const x of photos) p.push({ data: await base64Of(x.blob), mime: 'image/jpeg' });
  const f = [];
  for (const x of files) f.push({ name: x.name, data: await base64Of(x) });
  return { photos: p, files: f };
}
