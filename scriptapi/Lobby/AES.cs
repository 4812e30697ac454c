using System;
using System.Runtime.CompilerServices;
using System.Security.Cryptography;

namespace NV.GameLobby {
  // The lobby's string cipher: AES in ECB mode with PKCS7 padding over the UTF-8 bytes of the text, the
  // cipher bytes written as standard Base64. The key is the UTF-8 bytes of the key text: 16, 24 or 32
  // bytes select AES-128, -192 or -256. Neither operation logs or keeps its key or texts. ECB has no nonce
  // and no integrity check: use it for the lobby's existing formats, not to protect new data.
  public static class AES {
    // Throws CryptographicException for a key of another length.
    public static string Encrypt(string toEncrypt, string key) {
      if (toEncrypt == null) throw new ArgumentNullException("toEncrypt");
      if (key == null) throw new ArgumentNullException("key");
      string result = Internal_Encrypt(toEncrypt, key);
      if (result == null) throw new CryptographicException("the key must be 16, 24 or 32 bytes of UTF-8");
      return result;
    }

    // Throws CryptographicException for a key of another length, a text that is not Base64, or cipher
    // text that the key does not decrypt.
    public static string Decrypt(string toDecrypt, string key) {
      if (toDecrypt == null) throw new ArgumentNullException("toDecrypt");
      if (key == null) throw new ArgumentNullException("key");
      string result = Internal_Decrypt(toDecrypt, key);
      if (result == null) throw new CryptographicException("the text does not decrypt with the key");
      return result;
    }

    [MethodImpl(MethodImplOptions.InternalCall)] static extern string Internal_Encrypt(string text, string key);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern string Internal_Decrypt(string text, string key);
  }
}
